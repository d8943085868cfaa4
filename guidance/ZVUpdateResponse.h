#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "core/ZVBaseResponse.h"

// The tracking service's answer, kept as text and not interpreted by the kit.
class ZVUpdateResponse : public ZVBaseResponse {
public:
    using ZVBaseResponse::ZVBaseResponse;

    std::string className() const override { return "ZVUpdateResponse"; }

    // The body as UTF-8 text, also for an error answer; nothing without a body or when the
    // bytes are not UTF-8.
    const std::optional<std::string>& responseString() const { return responseString_; }
    void setResponseString(std::optional<std::string> text) { responseString_ = std::move(text); }

    // A 2xx reply without an error.
    bool isOk() const;
    // The "updateCount" integer of a JSON body, when it has one.
    std::optional<std::int64_t> updateCount() const;

protected:
    void processResponse() override;
    bool readsJSON() const override { return false; }

private:
    std::optional<std::string> responseString_;
};
