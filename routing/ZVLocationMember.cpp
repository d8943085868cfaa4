#include "routing/ZVLocationMember.h"

CLLocationCoordinate2D locationMember(const ZVBaseObject& object) {
    auto location = object.getValue(ZVResponseKey::location).value_or(JSONValue());
    return CLLocationCoordinate2DMake(location[rawValue(ZVResponseKey::y)].number().value_or(0),
                                      location[rawValue(ZVResponseKey::x)].number().value_or(0));
}
