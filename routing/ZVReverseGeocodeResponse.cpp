#include "routing/ZVReverseGeocodeResponse.h"

#include "routing/ZVLocationMember.h"

void ZVReverseGeocodeResponse::processResponse() {
    if (!json() || error()) {
        return;
    }
    location_ = locationMember(*this);
    address_ = std::make_shared<ZVAddress>(getValue("address"));
}
