#include "routing/ZVRoute.h"

#include "platform/foundation/UUID.h"
#include "routing/ZVMemberValues.h"
#include "routing/ZVRoutePointTables.h"

ZVRoute::ZVRoute(JSONValue json) : ZVBaseObject(std::move(json)), id_(UUID().uuidString()) {
    auto elements = getValue(ZVResponseKey::points)->array();
    points_.reserve(elements.size());
    for (auto& element : elements) {
        points_.push_back(std::make_shared<ZVPoint>(std::move(element)));
    }
}

std::optional<double> ZVRoute::totalDistanceInMiles() const {
    return numberMember(*this, ZVResponseKey::totalDistanceInMiles);
}

std::optional<double> ZVRoute::totalDurationInMinutes() const {
    return numberMember(*this, ZVResponseKey::totalDurationInMinutes);
}

std::optional<std::int64_t> ZVRoute::startNode() const {
    return integerMember(*this, ZVResponseKey::startNode);
}

std::optional<std::int64_t> ZVRoute::endNode() const {
    return integerMember(*this, ZVResponseKey::endNode);
}

const ZVRoutePointTables& ZVRoute::pointTables() const {
    std::call_once(pointTablesBuilt_,
                   [this] { pointTables_ = std::make_shared<ZVRoutePointTables>(points_); });
    return *pointTables_;
}
