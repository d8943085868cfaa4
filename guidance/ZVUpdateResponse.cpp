#include "guidance/ZVUpdateResponse.h"

#include <nlohmann/json.hpp>

#include "platform/foundation/JSONValue.h"

namespace {

// The JSON writer checks UTF-8 strictly (overlong forms and surrogates included).
bool isUTF8(const std::string& bytes) {
    return JSONValue::write(nlohmann::json(bytes)).has_value();
}

}  // namespace

bool ZVUpdateResponse::isOk() const {
    if (error() || !response()) {
        return false;
    }
    const int status = response()->statusCode();
    return status >= 200 && status < 300;
}

std::optional<std::int64_t> ZVUpdateResponse::updateCount() const {
    auto value = getValue("updateCount");
    return value ? value->integer() : std::nullopt;
}

void ZVUpdateResponse::processResponse() {
    if (data() && isUTF8(*data())) {
        responseString_ = *data();
    }
}
