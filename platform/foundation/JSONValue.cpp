#include "platform/foundation/JSONValue.h"

#include <cmath>
#include <cstring>
#include <new>
#include <type_traits>

#include <simdjson.h>

using simdjson::dom::element_type;

namespace {

// Deeper documents are refused when parsed, so that nothing that walks a value recursively
// (writing, comparing, a model's decoding) can run out of stack on hostile input.
constexpr std::size_t kMaximumNesting = 512;

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

const nlohmann::json& nullValue() {
    static const auto* instance = new nlohmann::json();
    return *instance;
}

// One parser a thread: its buffers grow to the largest text it has read and are reused, while
// each document gets its own storage that lives as long as a view into it.
simdjson::dom::parser& threadParser() {
    thread_local simdjson::dom::parser parser;
    if (parser.max_depth() != kMaximumNesting) {
        constexpr std::size_t kInitialCapacity = 4096;
        if (parser.allocate(kInitialCapacity, kMaximumNesting) != simdjson::SUCCESS) {
            throw std::bad_alloc();
        }
    }
    return parser;
}

bool isNumberCharacter(char c) {
    return (c >= '0' && c <= '9') || c == '-' || c == '+' || c == '.' || c == 'e' || c == 'E';
}

// Whether a number token written as an integer fits a 64-bit integer (signed when negative).
bool fitsIn64Bits(std::string_view token) {
    const bool negative = token.front() == '-';
    auto digits = token.substr(negative ? 1 : 0);
    if (digits.find_first_not_of("0123456789") != std::string_view::npos) {
        return true;  // not an integer
    }
    const std::string_view limit = negative ? "9223372036854775808" : "18446744073709551615";
    return digits.size() < limit.size() || (digits.size() == limit.size() && digits <= limit);
}

// JSON allows integers of any length and they were always read as the nearest floating number,
// but simdjson refuses those beyond 64 bits; written with a fraction they parse as floating
// numbers. Nothing when the text holds no such integer.
std::optional<std::string> withWideIntegersAsFloats(std::string_view bytes) {
    std::string widened;
    widened.reserve(bytes.size() + 16);
    bool changed = false;
    bool inText = false;
    for (std::size_t i = 0; i < bytes.size();) {
        const char c = bytes[i];
        if (inText) {
            if (c == '\\' && i + 1 < bytes.size()) {
                widened += bytes.substr(i, 2);
                i += 2;
                continue;
            }
            inText = c != '"';
            widened += c;
            ++i;
            continue;
        }
        if (c == '"') {
            inText = true;
            widened += c;
            ++i;
            continue;
        }
        if (c != '-' && !(c >= '0' && c <= '9')) {
            widened += c;
            ++i;
            continue;
        }
        std::size_t end = i + 1;
        while (end < bytes.size() && isNumberCharacter(bytes[end])) {
            ++end;
        }
        auto token = bytes.substr(i, end - i);
        widened += token;
        if (!fitsIn64Bits(token)) {
            widened += ".0";
            changed = true;
        }
        i = end;
    }
    return changed ? std::optional(std::move(widened)) : std::nullopt;
}

simdjson::simdjson_result<simdjson::dom::element> parseInto(simdjson::dom::document& document,
                                                            std::string_view bytes) {
    auto parsed = threadParser().parse_into_document(document, bytes.data(), bytes.size());
    if (parsed.error() == simdjson::NUMBER_ERROR) {
        if (auto widened = withWideIntegersAsFloats(bytes)) {
            return threadParser().parse_into_document(document, *widened);
        }
    }
    return parsed;
}

nlohmann::json copyOf(simdjson::dom::element value) {
    switch (value.type()) {
        case element_type::ARRAY: {
            auto copy = nlohmann::json::array();
            const auto elements = value.get_array().value_unsafe();
            for (auto element : elements) {
                copy.push_back(copyOf(element));
            }
            return copy;
        }
        case element_type::OBJECT: {
            auto copy = nlohmann::json::object();
            const auto members = value.get_object().value_unsafe();
            for (auto member : members) {
                copy[std::string(member.key)] = copyOf(member.value);
            }
            return copy;
        }
        case element_type::INT64:
            return value.get_int64().value_unsafe();
        case element_type::UINT64:
            return value.get_uint64().value_unsafe();
        case element_type::DOUBLE:
            return value.get_double().value_unsafe();
        case element_type::STRING:
            return std::string(value.get_string().value_unsafe());
        case element_type::BOOL:
            return value.get_bool().value_unsafe();
        case element_type::NULL_VALUE:
            break;
    }
    return nullptr;
}

std::optional<std::int64_t> integralValue(double value) {
    // 2^63 itself is out of range; every double below it converts exactly.
    if (std::isfinite(value) && std::trunc(value) == value && value >= -0x1p63 && value < 0x1p63) {
        return static_cast<std::int64_t>(value);
    }
    return std::nullopt;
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

JSONValue::JSONValue() : built_(&nullValue()) {}

JSONValue::JSONValue(nlohmann::json value) {
    auto built = std::make_shared<const nlohmann::json>(std::move(value));
    built_ = built.get();
    owner_ = std::move(built);
}

JSONValue::JSONValue(std::shared_ptr<const void> owner, const nlohmann::json* built)
    : owner_(std::move(owner)), built_(built) {}

JSONValue::JSONValue(std::shared_ptr<const void> owner, const simdjson::dom::element& parsed)
    : owner_(std::move(owner)), built_(nullptr) {
    static_assert(sizeof parsed == sizeof parsed_ && alignof(simdjson::dom::element) <= 8 &&
                  std::is_trivially_copyable_v<simdjson::dom::element>);
    std::memcpy(parsed_, &parsed, sizeof parsed_);
}

simdjson::dom::element JSONValue::parsed() const {
    simdjson::dom::element element;
    std::memcpy(&element, parsed_, sizeof parsed_);
    return element;
}

JSONValue JSONValue::parse(std::string_view bytes) {
    return tryParse(bytes).value_or(JSONValue());
}

std::optional<JSONValue> JSONValue::tryParse(std::string_view bytes) {
    if (bytes.starts_with(kByteOrderMark)) {
        bytes.remove_prefix(kByteOrderMark.size());
    }
    auto document = std::make_shared<simdjson::dom::document>();
    auto parsed = parseInto(*document, bytes);
    if (parsed.error() != simdjson::SUCCESS) {
        return std::nullopt;
    }
    return JSONValue(std::move(document), parsed.value_unsafe());
}

JSONValue JSONValue::operator[](std::string_view key) const {
    if (built_) {
        if (!built_->is_object()) {
            return JSONValue();
        }
        auto member = built_->find(key);
        return member == built_->end() ? JSONValue() : JSONValue(owner_, &*member);
    }
    auto value = parsed();
    if (value.type() != element_type::OBJECT) {
        return JSONValue();
    }
    // Read to the end: a repeated key means its last member, as when it was a map.
    const auto members = value.get_object().value_unsafe();
    std::optional<simdjson::dom::element> found;
    for (auto member = members.begin(); member != members.end(); ++member) {
        if (member.key_equals(key)) {
            found = member.value();
        }
    }
    return found ? JSONValue(owner_, *found) : JSONValue();
}

std::vector<JSONValue> JSONValue::array() const {
    std::vector<JSONValue> elements;
    if (built_) {
        if (built_->is_array()) {
            elements.reserve(built_->size());
            for (const auto& element : *built_) {
                elements.push_back(JSONValue(owner_, &element));
            }
        }
        return elements;
    }
    auto value = parsed();
    if (value.type() == element_type::ARRAY) {
        const auto list = value.get_array().value_unsafe();
        elements.reserve(list.size());
        for (auto element : list) {
            elements.push_back(JSONValue(owner_, element));
        }
    }
    return elements;
}

bool JSONValue::isNull() const {
    return built_ ? built_->is_null() : parsed().type() == element_type::NULL_VALUE;
}

bool JSONValue::isObject() const {
    return built_ ? built_->is_object() : parsed().type() == element_type::OBJECT;
}

bool JSONValue::isArray() const {
    return built_ ? built_->is_array() : parsed().type() == element_type::ARRAY;
}

std::optional<std::string> JSONValue::string() const {
    if (built_) {
        return built_->is_string() ? std::optional(built_->get_ref<const std::string&>())
                                   : std::nullopt;
    }
    auto value = parsed();
    return value.is_string() ? std::optional(std::string(value.get_string().value_unsafe()))
                             : std::nullopt;
}

std::optional<double> JSONValue::number() const {
    if (built_) {
        return built_->is_number() ? std::optional(built_->get<double>()) : std::nullopt;
    }
    auto value = parsed();
    return value.is_number() ? std::optional(value.get_double().value_unsafe()) : std::nullopt;
}

std::optional<std::int64_t> JSONValue::integer() const {
    if (built_) {
        if (built_->is_number_unsigned()) {
            auto value = built_->get<std::uint64_t>();
            return value > static_cast<std::uint64_t>(INT64_MAX)
                       ? std::nullopt
                       : std::optional(static_cast<std::int64_t>(value));
        }
        if (built_->is_number_integer()) {
            return built_->get<std::int64_t>();
        }
        return built_->is_number_float() ? integralValue(built_->get<double>()) : std::nullopt;
    }
    // simdjson keeps an integer as unsigned only beyond the signed range.
    auto value = parsed();
    switch (value.type()) {
        case element_type::INT64:
            return value.get_int64().value_unsafe();
        case element_type::DOUBLE:
            return integralValue(value.get_double().value_unsafe());
        default:
            return std::nullopt;
    }
}

std::optional<bool> JSONValue::boolean() const {
    if (built_) {
        return built_->is_boolean() ? std::optional(built_->get<bool>()) : std::nullopt;
    }
    auto value = parsed();
    return value.is_bool() ? std::optional(value.get_bool().value_unsafe()) : std::nullopt;
}

std::optional<std::vector<std::string>> JSONValue::stringArray() const {
    if (!isArray()) {
        return std::nullopt;
    }
    std::vector<std::string> texts;
    for (const auto& element : array()) {
        auto text = element.string();
        if (!text) {
            return std::nullopt;
        }
        texts.push_back(std::move(*text));
    }
    return texts;
}

std::optional<std::map<std::string, JSONValue>> JSONValue::object() const {
    if (!isObject()) {
        return std::nullopt;
    }
    std::map<std::string, JSONValue> members;
    if (built_) {
        for (auto member = built_->begin(); member != built_->end(); ++member) {
            members.emplace(member.key(), JSONValue(owner_, &member.value()));
        }
        return members;
    }
    const auto parsedMembers = parsed().get_object().value_unsafe();
    for (auto member : parsedMembers) {
        members.insert_or_assign(std::string(member.key), JSONValue(owner_, member.value));
    }
    return members;
}

nlohmann::json JSONValue::toJSON() const {
    return built_ ? *built_ : copyOf(parsed());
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

std::optional<std::string> JSONValue::serialized() const {
    // Written through nlohmann's writer so that the text is the one it always was (members in
    // key order, each key once).
    return built_ ? write(*built_) : write(copyOf(parsed()));
}

bool JSONValue::operator==(const JSONValue& other) const {
    if (built_ && other.built_) {
        return *built_ == *other.built_;
    }
    return toJSON() == other.toJSON();
}
