#include "routing/ZVRouteSegment.h"

#include "routing/ZVMemberValues.h"

ZVRouteSegment::ZVRouteSegment(JSONValue json) : ZVRoute(std::move(json)) {}

std::optional<std::int64_t> ZVRouteSegment::originalStartNode() const {
    return integerMember(*this, ZVResponseKey::originalStartNode);
}

std::optional<std::int64_t> ZVRouteSegment::originalEndNode() const {
    return integerMember(*this, ZVResponseKey::originalEndNode);
}
