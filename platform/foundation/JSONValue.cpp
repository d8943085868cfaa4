#include "platform/foundation/JSONValue.h"

#include <cmath>

namespace {

const std::shared_ptr<const nlohmann::json>& nullDocument() {
    static const auto* instance =
        new std::shared_ptr<const nlohmann::json>(std::make_shared<const nlohmann::json>());
    return *instance;
}

// Deeper documents are refused when parsed, so that nothing that walks a value recursively
// (writing, comparing, a model's decoding) can run out of stack on hostile input.
constexpr int kMaximumNesting = 512;

bool nestsTooDeeply(std::string_view bytes) {
    int depth = 0;
    bool inText = false;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        char c = bytes[i];
        if (inText) {
            if (c == '\\') {
                ++i;
            } else if (c == '"') {
                inText = false;
            }
        } else if (c == '"') {
            inText = true;
        } else if (c == '[' || c == '{') {
            if (++depth > kMaximumNesting) {
                return true;
            }
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return false;
}

bool holdsOnlyFiniteNumbers(const nlohmann::json& value) {
    if (value.is_number_float()) {
        return std::isfinite(value.get<double>());
    }
    if (value.is_structured()) {
        for (const auto& element : value) {
            if (!holdsOnlyFiniteNumbers(element)) {
                return false;
            }
        }
    }
    return true;
}

}  // namespace

JSONValue::JSONValue() : document_(nullDocument()), node_(document_.get()) {}

JSONValue::JSONValue(nlohmann::json value)
    : document_(std::make_shared<const nlohmann::json>(std::move(value))), node_(document_.get()) {}

JSONValue::JSONValue(std::shared_ptr<const nlohmann::json> document, const nlohmann::json* node)
    : document_(std::move(document)), node_(node) {}

JSONValue JSONValue::parse(std::string_view bytes) {
    return tryParse(bytes).value_or(JSONValue());
}

std::optional<JSONValue> JSONValue::tryParse(std::string_view bytes) {
    if (nestsTooDeeply(bytes)) {
        return std::nullopt;
    }
    auto parsed = nlohmann::json::parse(bytes.begin(), bytes.end(), nullptr, false);
    if (parsed.is_discarded()) {
        return std::nullopt;
    }
    return JSONValue(std::move(parsed));
}

JSONValue JSONValue::operator[](std::string_view key) const {
    if (!node_->is_object()) {
        return JSONValue();
    }
    auto member = node_->find(key);
    if (member == node_->end()) {
        return JSONValue();
    }
    return JSONValue(document_, &*member);
}

std::vector<JSONValue> JSONValue::array() const {
    std::vector<JSONValue> elements;
    if (!node_->is_array()) {
        return elements;
    }
    elements.reserve(node_->size());
    for (const auto& element : *node_) {
        elements.push_back(JSONValue(document_, &element));
    }
    return elements;
}

std::optional<std::string> JSONValue::string() const {
    if (!node_->is_string()) {
        return std::nullopt;
    }
    return node_->get_ref<const std::string&>();
}

std::optional<double> JSONValue::number() const {
    if (!node_->is_number()) {
        return std::nullopt;
    }
    return node_->get<double>();
}

std::optional<std::int64_t> JSONValue::integer() const {
    if (node_->is_number_unsigned()) {
        auto value = node_->get<std::uint64_t>();
        if (value > static_cast<std::uint64_t>(INT64_MAX)) {
            return std::nullopt;
        }
        return static_cast<std::int64_t>(value);
    }
    if (node_->is_number_integer()) {
        return node_->get<std::int64_t>();
    }
    if (node_->is_number_float()) {
        // 2^63 itself is out of range; every double below it converts exactly.
        double value = node_->get<double>();
        if (std::isfinite(value) && std::trunc(value) == value && value >= -0x1p63 &&
            value < 0x1p63) {
            return static_cast<std::int64_t>(value);
        }
    }
    return std::nullopt;
}

std::optional<bool> JSONValue::boolean() const {
    if (!node_->is_boolean()) {
        return std::nullopt;
    }
    return node_->get<bool>();
}

std::optional<std::vector<std::string>> JSONValue::stringArray() const {
    if (!node_->is_array()) {
        return std::nullopt;
    }
    std::vector<std::string> texts;
    texts.reserve(node_->size());
    for (const auto& element : *node_) {
        if (!element.is_string()) {
            return std::nullopt;
        }
        texts.push_back(element.get<std::string>());
    }
    return texts;
}

std::optional<std::map<std::string, JSONValue>> JSONValue::object() const {
    if (!node_->is_object()) {
        return std::nullopt;
    }
    std::map<std::string, JSONValue> members;
    for (auto member = node_->begin(); member != node_->end(); ++member) {
        members.emplace(member.key(), JSONValue(document_, &member.value()));
    }
    return members;
}

std::optional<std::string> JSONValue::write(const nlohmann::json& value) {
    if (!holdsOnlyFiniteNumbers(value)) {
        return std::nullopt;
    }
    try {
        return value.dump();
    } catch (const nlohmann::json::exception&) {
        return std::nullopt;  // invalid UTF-8 in a text
    }
}
