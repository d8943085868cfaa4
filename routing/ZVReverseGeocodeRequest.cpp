#include "routing/ZVReverseGeocodeRequest.h"

#include "core/ZVGeometry.h"
#include "routing/ZVServiceAddress.h"

std::optional<URL> ZVReverseGeocodeRequest::url() {
    auto root = findRootURL();
    if (!root) {
        return std::nullopt;
    }
    setParameters(Parameters{{"location", string(location_)}});
    return serviceURL(*root, "/api/v1/reverseGeocode", requestString());
}
