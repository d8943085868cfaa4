// Any bytes through the JSON value: the parse, every typed view of every value, and the writer,
// whose text must read back as the same document.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/foundation/JSONValue.h"

namespace {

void readAll(const JSONValue& value) {
    value.isNull();
    value.string();
    value.number();
    value.integer();
    value.boolean();
    value.stringArray();
    value["key"].isNull();
    for (const auto& element : value.array()) {
        readAll(element);
    }
    if (auto members = value.object()) {
        for (const auto& [name, member] : *members) {
            if (!(value[name] == member)) {
                std::abort();
            }
            readAll(member);
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    auto parsed = JSONValue::tryParse(bytes);
    if (!parsed) {
        if (!JSONValue::parse(bytes).isNull()) {
            std::abort();
        }
        return 0;
    }
    readAll(*parsed);
    auto text = parsed->serialized();
    if (!text) {
        // A parsed document holds only what JSON can hold, so it can always be written.
        std::abort();
    }
    auto again = JSONValue::tryParse(*text);
    if (!again || !(*again == *parsed)) {
        std::abort();
    }
    return 0;
}
