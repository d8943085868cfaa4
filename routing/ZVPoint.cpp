#include "routing/ZVPoint.h"

#include "routing/ZVMemberValues.h"

ZVPoint::ZVPoint(JSONValue json) : ZVBaseObject(std::move(json)) {
    auto member = getValue(ZVResponseKey::turn);
    if (member && !member->isNull()) {
        turn_ = std::make_shared<ZVTurn>(std::move(*member));
    }
}

std::optional<std::string> ZVPoint::notify() const {
    return textMember(*this, ZVResponseKey::notify);
}

std::optional<double> ZVPoint::travelTimeInSeconds() const {
    return numberMember(*this, ZVResponseKey::travelTimeInSeconds);
}

std::optional<double> ZVPoint::distanceInMiles() const {
    return numberMember(*this, ZVResponseKey::distanceInMiles);
}

std::optional<double> ZVPoint::latitude() const {
    return numberMember(*this, ZVResponseKey::latitude);
}

std::optional<double> ZVPoint::longitude() const {
    return numberMember(*this, ZVResponseKey::longitude);
}

CLLocationCoordinate2D ZVPoint::coordinate() const {
    auto lat = latitude();
    auto lon = longitude();
    if (!lat || !lon) {
        return {};
    }
    return CLLocationCoordinate2DMake(*lat, *lon);
}

std::optional<std::vector<std::string>> ZVPoint::say() const {
    return textListMember(*this, ZVResponseKey::say);
}

std::optional<std::int64_t> ZVPoint::node() const {
    return integerMember(*this, ZVResponseKey::node);
}

std::optional<std::int64_t> ZVPoint::edge() const {
    return integerMember(*this, ZVResponseKey::edge);
}
