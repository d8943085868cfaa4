#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace simdjson::dom {
class element;
}

// A read-only view of one value inside a JSON document. Copies share the document, so a
// model can keep a view per element of a large array without copying it. Reads never throw and
// never change the document: a missing member, or a member of something that is not an object,
// is the null value; the typed views give nothing for a value of another type. Parsed bytes are
// held in simdjson's document; a value built in memory (settings, hosts) stays as it was built.
class JSONValue {
public:
    JSONValue();
    explicit JSONValue(nlohmann::json value);

    // The null value for bytes that are not one complete JSON text (a leading UTF-8 byte order
    // mark aside), or that nest arrays and objects more than 512 deep. Any thread may parse.
    static JSONValue parse(std::string_view bytes);
    // The same parse, telling a refused text apart from the text "null".
    static std::optional<JSONValue> tryParse(std::string_view bytes);

    // The member under the key; the last one when the object repeats the key.
    JSONValue operator[](std::string_view key) const;
    // The elements of an array; none for anything else.
    std::vector<JSONValue> array() const;

    bool isNull() const;
    bool isObject() const;
    bool isArray() const;

    std::optional<std::string> string() const;
    // Any JSON number (never a Boolean).
    std::optional<double> number() const;
    // A JSON integer, or a floating number that is integral and within the 64-bit range.
    std::optional<std::int64_t> integer() const;
    std::optional<bool> boolean() const;
    // Only when the value is an array of texts alone.
    std::optional<std::vector<std::string>> stringArray() const;
    std::optional<std::map<std::string, JSONValue>> object() const;

    // A copy of the value to build other JSON around (records, stored settings).
    nlohmann::json toJSON() const;

    // Compact JSON text; nothing for values JSON cannot hold (non-finite numbers, invalid UTF-8).
    static std::optional<std::string> write(const nlohmann::json& value);
    std::optional<std::string> serialized() const;

    bool operator==(const JSONValue& other) const;

private:
    JSONValue(std::shared_ptr<const void> owner, const nlohmann::json* built);
    JSONValue(std::shared_ptr<const void> owner, const simdjson::dom::element& parsed);
    simdjson::dom::element parsed() const;

    // Keeps the parsed document or the built value alive; empty for the shared null value.
    std::shared_ptr<const void> owner_;
    // The built value viewed; null for a view into a parsed document.
    const nlohmann::json* built_;
    // simdjson's element of a parsed value (a document pointer and a tape index), kept as bytes
    // so that this header needs no simdjson.
    alignas(8) std::byte parsed_[16]{};
};
