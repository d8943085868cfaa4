#include "tools/drive/DriveConsole.h"

DriveConsole::DriveConsole(std::FILE* output, std::FILE* errors)
    : output_(output), errors_(errors) {}

void DriveConsole::write(const DriveEvent& event) const {
    auto* stream = event.kind == DriveEventKind::failure ? errors_ : output_;
    std::fprintf(stream, "[%6.1f s] %-8s %s\n", event.elapsed, label(event.kind).c_str(),
                 event.text.c_str());
    std::fflush(stream);
}
