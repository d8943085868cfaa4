#pragma once

#include <cstdint>
#include <string>

inline const std::string AVFoundationErrorDomain = "AVFoundationErrorDomain";

// The audio framework's failures that the player reports.
enum AVErrorCode : std::int64_t {
    AVErrorDeviceNotConnected = -11814,
    AVErrorDecodeFailed = -11821,
    AVErrorFileFormatNotRecognized = -11828,
    AVErrorDecoderNotFound = -11833,
};
