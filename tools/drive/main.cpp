// zelvano-drive: drives one navigation session with the kit and prints what happens.

#include <cstdio>
#include <string>
#include <vector>

#include "tools/drive/DriveConsole.h"
#include "tools/drive/DriveOptions.h"
#include "tools/drive/DriveServices.h"
#include "tools/drive/DriveSession.h"

namespace {

constexpr int kUsageStatus = 2;

}  // namespace

int main(int argc, char** argv) {
    const auto commandLine =
        DriveCommandLine::parse(std::vector<std::string>(argv + 1, argv + argc));
    if (commandLine.helpRequested) {
        std::fputs(DriveCommandLine::usage().c_str(), stdout);
        return 0;
    }
    if (!commandLine.options) {
        std::fprintf(stderr, "zelvano-drive: %s\n\n%s", commandLine.problem->c_str(),
                     DriveCommandLine::usage().c_str());
        return kUsageStatus;
    }
    const auto& options = *commandLine.options;
    std::string problem;
    auto services = DriveServices::start(options, problem);
    if (!services) {
        std::fprintf(stderr, "zelvano-drive: %s\n", problem.c_str());
        return options.backend ? kUsageStatus : static_cast<int>(DriveOutcome::servicesUnreachable);
    }
    DriveConsole console(stdout, stderr);
    console.write({DriveEventKind::setup, 0, services->description()});
    auto session =
        DriveSession::create(options, services->accessToken(),
                             [&console](const DriveEvent& event) { console.write(event); });
    return static_cast<int>(session->run());
}
