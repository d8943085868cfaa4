#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include <nlohmann/json.hpp>

#include "platform/foundation/JSONValue.h"

namespace {

// Reads every view of every value, as a model reading a response might.
void walk(const JSONValue& value) {
    (void)value.string();
    (void)value.number();
    (void)value.integer();
    (void)value.boolean();
    (void)value.stringArray();
    (void)value["key"].isNull();
    for (const auto& element : value.array()) {
        walk(element);
    }
    if (auto members = value.object()) {
        for (const auto& [key, member] : *members) {
            walk(member);
            (void)value[key].isNull();
        }
    }
}

}  // namespace

// Bytes are read as nlohmann's parser reads them: the same texts refused, the same values
// written back; what is read writes and reads back to itself.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const auto expected = nlohmann::json::parse(bytes, nullptr, false);
    const auto parsed = JSONValue::tryParse(bytes);
    if (!parsed) {
        // A short text can nest no deeper than the limit; nlohmann stops early at a NUL.
        const bool comparable = size <= 512 && bytes.find('\0') == std::string_view::npos;
        if (comparable && !expected.is_discarded()) {
            std::abort();
        }
        return 0;
    }
    walk(*parsed);
    const auto text = parsed->serialized();
    if (!text || expected.is_discarded() || expected.dump() != *text ||
        JSONValue::parse(*text) != *parsed) {
        std::abort();
    }
    return 0;
}
