#pragma once

#include <string>

// What a drive reports, one line each.
enum class DriveEventKind {
    // Where the services are, which location source drives, how audio is played.
    setup,
    // A route requested or received.
    route,
    // The route telemetry's status changed.
    status,
    // A prompt handed to the speaker.
    prompt,
    // A new route requested because the vehicle left the old one.
    reroute,
    // The remaining time and distance, every few seconds.
    progress,
    arrival,
    failure,
};

struct DriveEvent {
    DriveEventKind kind;
    // Seconds since the drive started.
    double elapsed = 0;
    std::string text;
};

// The kind's word as the console shows it.
std::string label(DriveEventKind kind);
