#include "platform/mapview/VectorTile.h"

#include <zlib.h>

#include <protozero/pbf_reader.hpp>
#include <stdexcept>

namespace {

// An inflated tile beyond this is refused: real tiles are well under a megabyte.
constexpr std::size_t kMaximumInflatedBytes = 32u << 20;

enum LayerField : protozero::pbf_tag_type {
    layerName = 1,
    layerFeatures = 2,
    layerKeys = 3,
    layerValues = 4,
    layerExtent = 5,
    layerVersion = 15
};
enum FeatureField : protozero::pbf_tag_type {
    featureId = 1,
    featureTags = 2,
    featureType = 3,
    featureGeometry = 4
};
enum Command : std::uint32_t { moveTo = 1, lineTo = 2, closePath = 7 };

struct DecodeError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

using protozero::pbf_wire_type;

// A field of the right number but the wrong wire type is skipped like an unknown one.
bool has(const protozero::pbf_reader& reader, pbf_wire_type type) {
    return reader.wire_type() == type;
}

bool isGzip(std::string_view bytes) {
    return bytes.size() >= 2 && static_cast<unsigned char>(bytes[0]) == 0x1f &&
           static_cast<unsigned char>(bytes[1]) == 0x8b;
}

std::string inflate(std::string_view bytes) {
    z_stream stream{};
    if (inflateInit2(&stream, 15 + 32) != Z_OK) {
        throw DecodeError("the inflater did not start");
    }
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
    stream.avail_in = static_cast<uInt>(bytes.size());
    std::string out;
    char buffer[16384];
    int status = Z_OK;
    while (status == Z_OK) {
        stream.next_out = reinterpret_cast<Bytef*>(buffer);
        stream.avail_out = sizeof buffer;
        status = ::inflate(&stream, Z_NO_FLUSH);
        out.append(buffer, sizeof buffer - stream.avail_out);
        if (out.size() > kMaximumInflatedBytes) {
            status = Z_MEM_ERROR;
        }
    }
    inflateEnd(&stream);
    if (status != Z_STREAM_END) {
        throw DecodeError("the gzip stream is damaged");
    }
    return out;
}

MapValue readValue(protozero::pbf_reader value) {
    MapValue result;
    while (value.next()) {
        auto tag = value.tag();
        if (tag == 1 && has(value, pbf_wire_type::length_delimited)) {
            result = std::string(value.get_view());
        } else if (tag == 2 && has(value, pbf_wire_type::fixed32)) {
            result = static_cast<double>(value.get_float());
        } else if (tag == 3 && has(value, pbf_wire_type::fixed64)) {
            result = value.get_double();
        } else if (tag >= 4 && tag <= 7 && has(value, pbf_wire_type::varint)) {
            switch (tag) {
                case 4:
                    result = static_cast<double>(value.get_int64());
                    break;
                case 5:
                    result = static_cast<double>(value.get_uint64());
                    break;
                case 6:
                    result = static_cast<double>(value.get_sint64());
                    break;
                default:
                    result = value.get_bool();
                    break;
            }
        } else {
            value.skip();
        }
    }
    return result;
}

std::int32_t zigzag(std::uint32_t value) {
    return static_cast<std::int32_t>((value >> 1) ^ (~(value & 1) + 1));
}

std::vector<std::vector<CGPoint>> readGeometry(const std::vector<std::uint32_t>& commands,
                                               VectorTileFeature::GeometryType type) {
    std::vector<std::vector<CGPoint>> parts;
    std::int64_t x = 0;
    std::int64_t y = 0;
    std::size_t i = 0;
    while (i < commands.size()) {
        std::uint32_t command = commands[i] & 7;
        std::uint32_t count = commands[i] >> 3;
        ++i;
        if (command == closePath) {
            if (count != 1 || parts.empty() || parts.back().empty()) {
                throw DecodeError("a ClosePath without a ring");
            }
            parts.back().push_back(parts.back().front());
            continue;
        }
        if (command != moveTo && command != lineTo) {
            throw DecodeError("an unknown geometry command " + std::to_string(command));
        }
        if (count > (commands.size() - i) / 2) {
            throw DecodeError("a geometry command runs past its parameters");
        }
        if (command == lineTo && parts.empty()) {
            throw DecodeError("a LineTo before any MoveTo");
        }
        for (std::uint32_t n = 0; n < count; ++n) {
            x += zigzag(commands[i++]);
            y += zigzag(commands[i++]);
            CGPoint point{static_cast<double>(x), static_cast<double>(y)};
            bool newPart = command == moveTo &&
                           (type != VectorTileFeature::GeometryType::point || parts.empty());
            if (newPart) {
                parts.emplace_back();
            }
            parts.back().push_back(point);
        }
    }
    return parts;
}

VectorTileFeature readFeature(protozero::pbf_reader feature, const std::vector<std::string>& keys,
                              const std::vector<MapValue>& values) {
    VectorTileFeature result;
    std::vector<std::uint32_t> tags;
    std::vector<std::uint32_t> commands;
    while (feature.next()) {
        auto tag = feature.tag();
        bool packed = tag == featureTags || tag == featureGeometry;
        if (!has(feature, packed ? pbf_wire_type::length_delimited : pbf_wire_type::varint)) {
            feature.skip();
            continue;
        }
        switch (tag) {
            case featureId:
                result.id = feature.get_uint64();
                break;
            case featureTags: {
                auto range = feature.get_packed_uint32();
                tags.assign(range.begin(), range.end());
                break;
            }
            case featureType: {
                auto type = feature.get_enum();
                result.type = type >= 1 && type <= 3
                                  ? static_cast<VectorTileFeature::GeometryType>(type)
                                  : VectorTileFeature::GeometryType::unknown;
                break;
            }
            case featureGeometry: {
                auto range = feature.get_packed_uint32();
                commands.assign(range.begin(), range.end());
                break;
            }
            default:
                feature.skip();
        }
    }
    if (tags.size() % 2 != 0) {
        throw DecodeError("a feature's tags are not in pairs");
    }
    for (std::size_t i = 0; i < tags.size(); i += 2) {
        if (tags[i] >= keys.size() || tags[i + 1] >= values.size()) {
            throw DecodeError("a feature's tag points past its layer's keys or values");
        }
        result.properties[keys[tags[i]]] = values[tags[i + 1]];
    }
    result.geometry = readGeometry(commands, result.type);
    return result;
}

VectorTileLayer readLayer(protozero::pbf_reader layer) {
    VectorTileLayer result;
    std::vector<std::string> keys;
    std::vector<MapValue> values;
    std::vector<protozero::data_view> features;
    while (layer.next()) {
        auto tag = layer.tag();
        bool scalar = tag == layerExtent || tag == layerVersion;
        if (!has(layer, scalar ? pbf_wire_type::varint : pbf_wire_type::length_delimited)) {
            layer.skip();
            continue;
        }
        switch (tag) {
            case layerName:
                result.name = std::string(layer.get_view());
                break;
            case layerFeatures:
                features.push_back(layer.get_view());
                break;
            case layerKeys:
                keys.emplace_back(layer.get_view());
                break;
            case layerValues:
                values.push_back(readValue(layer.get_message()));
                break;
            case layerExtent:
                result.extent = layer.get_uint32();
                break;
            case layerVersion:
                layer.get_uint32();
                break;
            default:
                layer.skip();
        }
    }
    if (result.extent <= 0) {
        throw DecodeError("a layer's extent is 0");
    }
    for (const auto& bytes : features) {
        result.features.push_back(readFeature(protozero::pbf_reader(bytes), keys, values));
    }
    return result;
}

}  // namespace

std::optional<VectorTile> VectorTile::decode(std::string_view bytes, std::string& error) {
    try {
        std::string inflated;
        if (isGzip(bytes)) {
            inflated = inflate(bytes);
            bytes = inflated;
        }
        VectorTile tile;
        protozero::pbf_reader reader(bytes.data(), bytes.size());
        while (reader.next()) {
            if (reader.tag() == 3 && has(reader, pbf_wire_type::length_delimited)) {
                tile.layers_.push_back(readLayer(reader.get_message()));
            } else {
                reader.skip();
            }
        }
        return tile;
    } catch (const std::exception& failure) {
        error = failure.what();
        return std::nullopt;
    }
}

const VectorTileLayer* VectorTile::layer(std::string_view name) const {
    for (const auto& layer : layers_) {
        if (layer.name == name) {
            return &layer;
        }
    }
    return nullptr;
}

std::size_t VectorTile::cost() const {
    std::size_t bytes = sizeof(VectorTile);
    for (const auto& layer : layers_) {
        bytes += sizeof layer + layer.name.size();
        for (const auto& feature : layer.features) {
            bytes += sizeof feature + feature.properties.size() * 64;
            for (const auto& part : feature.geometry) {
                bytes += sizeof part + part.size() * sizeof(CGPoint);
            }
        }
    }
    return bytes;
}
