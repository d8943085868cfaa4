#include "routing/ZVMultiRouteResponse.h"

void ZVMultiRouteResponse::processResponse() {
    if (hasDecodableBody()) {
        multiRoute_ = std::make_shared<ZVMultiRoute>(*json());
    }
}
