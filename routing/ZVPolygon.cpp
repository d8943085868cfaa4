#include "routing/ZVPolygon.h"

#include "routing/ZVGeoJSONPosition.h"

namespace {

// Which side of the line from a to b the point p lies on: positive to the left.
double side(CLLocationCoordinate2D a, CLLocationCoordinate2D b, CLLocationCoordinate2D p) {
    return (b.longitude - a.longitude) * (p.latitude - a.latitude) -
           (p.longitude - a.longitude) * (b.latitude - a.latitude);
}

// How many times the closed ring winds around the point (x = longitude, y = latitude): each
// edge that crosses the point's horizontal upwards with the point on its left counts +1, each
// that crosses downwards with the point on its right counts -1.
int windingNumber(const ZVPolygon::Ring& ring, CLLocationCoordinate2D point) {
    int winding = 0;
    for (std::size_t i = 0; i < ring.size(); ++i) {
        const auto& from = ring[i];
        const auto& to = ring[(i + 1) % ring.size()];
        if (from.latitude <= point.latitude) {
            if (to.latitude > point.latitude && side(from, to, point) > 0) {
                ++winding;
            }
        } else if (to.latitude <= point.latitude && side(from, to, point) < 0) {
            --winding;
        }
    }
    return winding;
}

bool ringContains(const ZVPolygon::Ring& ring, CLLocationCoordinate2D point) {
    return windingNumber(ring, point) != 0;
}

}  // namespace

ZVPolygon::ZVPolygon(std::optional<JSONValue> json) : ZVGeoJSONObject(std::move(json)) {}

std::vector<ZVPolygon::Ring> ZVPolygon::coordinates() const {
    std::vector<Ring> rings;
    auto member = getValue("coordinates");
    if (!member) {
        return rings;
    }
    for (const auto& ringElement : member->array()) {
        Ring ring;
        for (const auto& positionElement : ringElement.array()) {
            if (auto position = coordinateOfPosition(positionElement)) {
                ring.push_back(*position);
            }
        }
        rings.push_back(std::move(ring));
    }
    return rings;
}

bool ZVPolygon::contains(CLLocationCoordinate2D coordinate) const {
    const auto rings = coordinates();
    if (rings.empty() || !ringContains(rings.front(), coordinate)) {
        return false;
    }
    for (std::size_t hole = 1; hole < rings.size(); ++hole) {
        if (ringContains(rings[hole], coordinate)) {
            return false;
        }
    }
    return true;
}
