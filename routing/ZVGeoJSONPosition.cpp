#include "routing/ZVGeoJSONPosition.h"

std::optional<CLLocationCoordinate2D> coordinateOfPosition(const JSONValue& position) {
    const auto values = position.array();
    if (values.size() < 2) {
        return std::nullopt;
    }
    auto longitude = values[0].number();
    auto latitude = values[1].number();
    if (!longitude || !latitude) {
        return std::nullopt;
    }
    return CLLocationCoordinate2DMake(*latitude, *longitude);
}
