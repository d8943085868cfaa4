#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "core/ZVResponseKey.h"
#include "platform/foundation/JSONValue.h"

// The root of every JSON-backed model object and response: one parsed JSON value and member
// look-ups on it. It is not changed after construction by the kit, so any thread may read it.
class ZVBaseObject {
public:
    explicit ZVBaseObject(std::optional<JSONValue> json = std::nullopt);
    virtual ~ZVBaseObject() = default;

    const std::optional<JSONValue>& json() const { return json_; }
    void setJson(std::optional<JSONValue> json) { json_ = std::move(json); }

    // Nothing without JSON; otherwise the member under the key, which is the JSON null value
    // when the member is missing or the JSON is not an object (its typed views then give nothing).
    std::optional<JSONValue> getValue(const std::string& key) const;
    std::optional<JSONValue> getValue(ZVResponseKey key) const;

private:
    std::optional<JSONValue> member(std::string_view key) const;

    std::optional<JSONValue> json_;
};
