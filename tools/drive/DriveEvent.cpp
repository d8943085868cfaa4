#include "tools/drive/DriveEvent.h"

std::string label(DriveEventKind kind) {
    switch (kind) {
        case DriveEventKind::setup:
            return "setup";
        case DriveEventKind::route:
            return "route";
        case DriveEventKind::status:
            return "status";
        case DriveEventKind::prompt:
            return "prompt";
        case DriveEventKind::reroute:
            return "reroute";
        case DriveEventKind::progress:
            return "progress";
        case DriveEventKind::arrival:
            return "arrival";
        case DriveEventKind::failure:
            return "failure";
    }
    return "event";
}
