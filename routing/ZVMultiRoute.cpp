#include "routing/ZVMultiRoute.h"

#include "routing/ZVMemberValues.h"

ZVMultiRoute::ZVMultiRoute(JSONValue json) : ZVBaseObject(std::move(json)) {
    auto elements = getValue(ZVResponseKey::routeSegments)->array();
    routeSegments_.reserve(elements.size());
    for (auto& element : elements) {
        routeSegments_.push_back(std::make_shared<ZVRouteSegment>(std::move(element)));
    }
}

std::optional<double> ZVMultiRoute::totalDistanceInMiles() const {
    return numberMember(*this, ZVResponseKey::totalDistanceInMiles);
}

std::optional<double> ZVMultiRoute::totalDurationInMinutes() const {
    return numberMember(*this, ZVResponseKey::totalDurationInMinutes);
}

std::optional<std::int64_t> ZVMultiRoute::originalStartNode() const {
    return integerMember(*this, ZVResponseKey::originalStartNode);
}

std::optional<std::int64_t> ZVMultiRoute::originalEndNode() const {
    return integerMember(*this, ZVResponseKey::originalEndNode);
}
