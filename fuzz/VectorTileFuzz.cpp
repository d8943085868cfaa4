#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/mapview/VectorTile.h"

// Tile bytes from a server: decoded or refused, never a crash; a decoded tile's parts are read.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string error;
    auto tile =
        VectorTile::decode(std::string_view(reinterpret_cast<const char*>(data), size), error);
    if (!tile) {
        return 0;
    }
    double sum = 0;
    for (const auto& layer : tile->layers()) {
        for (const auto& feature : layer.features) {
            for (const auto& part : feature.geometry) {
                for (const auto& point : part) {
                    sum += point.x + point.y;
                }
            }
            sum += static_cast<double>(feature.properties.size());
        }
    }
    static volatile double sink;
    sink = sum;
    return 0;
}
