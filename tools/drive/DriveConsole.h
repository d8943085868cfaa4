#pragma once

#include <cstdio>

#include "tools/drive/DriveEvent.h"

// Writes a drive's events as lines: the seconds since the start, the kind, the text. Failures go
// to the error stream, everything else to the output stream.
class DriveConsole {
public:
    DriveConsole(std::FILE* output, std::FILE* errors);

    void write(const DriveEvent& event) const;

private:
    std::FILE* output_;
    std::FILE* errors_;
};
