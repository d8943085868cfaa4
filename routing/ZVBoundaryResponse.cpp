#include "routing/ZVBoundaryResponse.h"

std::shared_ptr<ZVFeatureCollection> ZVBoundaryResponse::featureCollection() const {
    if (!json()) {
        return nullptr;
    }
    return std::dynamic_pointer_cast<ZVFeatureCollection>(ZVGeoJSONObject::geoJSONObject(*json()));
}
