// A boundary answer decoded as the routing service delivers it, then the point-in-area test on
// every vertex of its polygons, the midpoints of their edges and a few fixed places. The area is
// the union of the features: a point inside one feature is inside the collection.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

#include "fuzz/FuzzExchange.h"
#include "routing/ZVBoundaryResponse.h"
#include "routing/ZVFeature.h"
#include "routing/ZVFeatureCollection.h"
#include "routing/ZVPolygon.h"

namespace {

constexpr std::size_t kProbeLimit = 256;

std::vector<CLLocationCoordinate2D> probesOf(const ZVFeatureCollection& collection) {
    std::vector<CLLocationCoordinate2D> probes = {{0, 0}, {34.05, -118.25}, {90, 180}, {-90, -180}};
    for (const auto& feature : collection.features()) {
        auto polygon = std::dynamic_pointer_cast<ZVPolygon>(feature->geometry());
        if (!polygon) {
            continue;
        }
        for (const auto& ring : polygon->coordinates()) {
            for (std::size_t index = 0; index < ring.size() && probes.size() < kProbeLimit;
                 ++index) {
                const auto& a = ring[index];
                const auto& b = ring[(index + 1) % ring.size()];
                probes.push_back(a);
                probes.push_back({(a.latitude + b.latitude) / 2, (a.longitude + b.longitude) / 2});
            }
        }
    }
    return probes;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    auto response = ZVBaseResponse::make<ZVBoundaryResponse>(
        fuzzedExchange(data, size, "http://127.0.0.1/v5/boundary"));
    auto collection = response->featureCollection();
    if (!collection) {
        return 0;
    }
    const auto features = collection->features();
    for (const auto& probe : probesOf(*collection)) {
        const bool inside = collection->contains(probe);
        for (const auto& feature : features) {
            if (feature->contains(probe) && !inside) {
                std::abort();
            }
        }
    }
    return 0;
}
