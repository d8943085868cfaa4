/*
 * Builds the protobuf encoding of a vector tile from layers collected through chained calls.
 * Nothing is encoded until bytes() runs, and it leaves the collected layers as they are, so the
 * same object can also be encoded again by gzipped(). Geometry passes through as given, which lets
 * a caller mix path() output with hand-made commands.
 */
#include "tests/platform/mapview/TileBytes.h"

#include <zlib.h>

#include <algorithm>
#include <protozero/pbf_writer.hpp>

// Coordinates are stored as zigzag steps from the previous point, starting at (0, 0). For (2,2),
// (2,10), (-10,10) the result is 9, 4, 4, 18, 0, 16, 23, 0, and closing adds 15. A single point
// gives a MoveTo and no LineTo.
std::vector<std::uint32_t> TileBytes::path(const std::vector<std::pair<int, int>>& points,
                                           bool close) {
    std::vector<std::uint32_t> commands;
    int x = 0;
    int y = 0;
    for (std::size_t i = 0; i < points.size(); ++i) {
        if (i == 0) {
            commands.push_back(command(1, 1));
        } else if (i == 1) {
            commands.push_back(command(2, static_cast<std::uint32_t>(points.size() - 1)));
        }
        commands.push_back(zigzag(points[i].first - x));
        commands.push_back(zigzag(points[i].second - y));
        x = points[i].first;
        y = points[i].second;
    }
    if (close) {
        commands.push_back(command(7, 1));
    }
    return commands;
}

TileBytes& TileBytes::layer(std::string name, std::vector<Feature> features, std::uint32_t extent) {
    layers_.push_back({std::move(name), std::move(features), extent});
    return *this;
}

// The flag is read when the bytes are written, so it also covers layers added before or after this
// call.
TileBytes& TileBytes::withUnknownFields() {
    unknownFields_ = true;
    return *this;
}

std::string TileBytes::bytes() const {
    std::string out;
    protozero::pbf_writer tile(out);
    if (unknownFields_) {
        tile.add_string(9, "unknown tile field");
    }
    for (const auto& layer : layers_) {
        // A nested writer fixes up its length prefix when destroyed, so each one must end before
        // its parent is written to again.
        protozero::pbf_writer writer(tile, 3);
        writer.add_uint32(15, 2);
        writer.add_string(1, layer.name);
        if (unknownFields_) {
            writer.add_fixed64(12, 77);
        }
        std::vector<std::string> keys;
        std::vector<std::string> values;
        // Returns the position of the text, appending it at first use, so features share entries.
        // Features {name: A, lanes: #2} and {name: B} get tags 0,0,1,1 and 0,2.
        auto indexOf = [](std::vector<std::string>& list, const std::string& text) {
            auto found = std::find(list.begin(), list.end(), text);
            if (found != list.end()) {
                return static_cast<std::uint32_t>(found - list.begin());
            }
            list.push_back(text);
            return static_cast<std::uint32_t>(list.size() - 1);
        };
        for (const auto& feature : layer.features) {
            std::vector<std::uint32_t> tags = feature.rawTags;
            for (const auto& [key, value] : feature.properties) {
                tags.push_back(indexOf(keys, key));
                tags.push_back(indexOf(values, value));
            }
            protozero::pbf_writer out(writer, 2);
            if (unknownFields_) {
                out.add_uint32(9, 5);
            }
            out.add_packed_uint32(2, tags.begin(), tags.end());
            out.add_enum(3, static_cast<std::int32_t>(feature.type));
            out.add_packed_uint32(4, feature.geometry.begin(), feature.geometry.end());
        }
        // Keys and values can be written only after the features, because encoding those fills
        // both lists.
        for (const auto& key : keys) {
            writer.add_string(3, key);
        }
        for (const auto& value : values) {
            protozero::pbf_writer text(writer, 4);
            // What follows the # must parse as a number, or std::stod throws.
            if (!value.empty() && value.front() == '#') {
                text.add_double(3, std::stod(value.substr(1)));
            } else {
                text.add_string(1, value);
            }
        }
        writer.add_uint32(5, layer.extent);
    }
    return out;
}

std::string TileBytes::gzipped() const {
    std::string plain = bytes();
    z_stream stream{};
    // Adding 16 to the window bits makes zlib write a gzip header and trailer instead of its own.
    deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY);
    // The buffer is sized for the worst case so that one deflate call can finish the stream; it is
    // then cut to the length produced.
    std::string out(deflateBound(&stream, plain.size()) + 32, '\0');
    stream.next_in = reinterpret_cast<Bytef*>(plain.data());
    stream.avail_in = static_cast<uInt>(plain.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = static_cast<uInt>(out.size());
    deflate(&stream, Z_FINISH);
    out.resize(stream.total_out);
    deflateEnd(&stream);
    return out;
}
