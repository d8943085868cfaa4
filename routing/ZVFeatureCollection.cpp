#include "routing/ZVFeatureCollection.h"

ZVFeatureCollection::ZVFeatureCollection(std::optional<JSONValue> json)
    : ZVGeoJSONObject(std::move(json)) {}

std::vector<std::shared_ptr<ZVFeature>> ZVFeatureCollection::features() const {
    std::vector<std::shared_ptr<ZVFeature>> features;
    auto member = getValue("features");
    if (!member) {
        return features;
    }
    for (const auto& element : member->array()) {
        if (auto feature = std::dynamic_pointer_cast<ZVFeature>(geoJSONObject(element))) {
            features.push_back(std::move(feature));
        }
    }
    return features;
}

bool ZVFeatureCollection::contains(CLLocationCoordinate2D coordinate) const {
    for (const auto& feature : features()) {
        if (feature->contains(coordinate)) {
            return true;
        }
    }
    return false;
}
