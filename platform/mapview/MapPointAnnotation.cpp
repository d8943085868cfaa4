#include "platform/mapview/MapPointAnnotation.h"

MapPointAnnotation::MapPointAnnotation(CLLocationCoordinate2D coordinate,
                                       std::optional<std::string> title)
    : coordinate_(coordinate), title_(std::move(title)) {}
