#pragma once

#include "core/ZVBaseResponse.h"

// The backend's answer to a log record, which is itself never logged.
class ZVLogResponse : public ZVBaseResponse {
public:
    using ZVBaseResponse::ZVBaseResponse;

    std::string className() const override { return "ZVLogResponse"; }

protected:
    void processTracking() override {}
};
