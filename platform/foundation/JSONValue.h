#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

// A read-only view of one value inside a parsed JSON document. Copies share the document, so a
// model can keep a view per element of a large array without copying it. Reads never throw and
// never change the document: a missing member, or a member of something that is not an object,
// is the null value; the typed views give nothing for a value of another type.
class JSONValue {
public:
    JSONValue();
    explicit JSONValue(nlohmann::json value);

    // The null value for bytes that are not one complete JSON text, or that nest arrays and
    // objects more than 512 deep.
    static JSONValue parse(std::string_view bytes);
    // The same parse, telling a refused text apart from the text "null".
    static std::optional<JSONValue> tryParse(std::string_view bytes);

    JSONValue operator[](std::string_view key) const;
    // The elements of an array; none for anything else.
    std::vector<JSONValue> array() const;

    bool isNull() const { return node_->is_null(); }
    bool isObject() const { return node_->is_object(); }
    bool isArray() const { return node_->is_array(); }

    std::optional<std::string> string() const;
    // Any JSON number (never a Boolean).
    std::optional<double> number() const;
    // A JSON integer, or a floating number that is integral and within the 64-bit range.
    std::optional<std::int64_t> integer() const;
    std::optional<bool> boolean() const;
    // Only when the value is an array of texts alone.
    std::optional<std::vector<std::string>> stringArray() const;
    std::optional<std::map<std::string, JSONValue>> object() const;

    const nlohmann::json& raw() const { return *node_; }

    // Compact JSON text; nothing for values JSON cannot hold (non-finite numbers, invalid UTF-8).
    static std::optional<std::string> write(const nlohmann::json& value);
    std::optional<std::string> serialized() const { return write(*node_); }

    bool operator==(const JSONValue& other) const { return *node_ == *other.node_; }

private:
    JSONValue(std::shared_ptr<const nlohmann::json> document, const nlohmann::json* node);

    std::shared_ptr<const nlohmann::json> document_;
    const nlohmann::json* node_;
};
