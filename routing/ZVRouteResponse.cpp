#include "routing/ZVRouteResponse.h"

namespace {

bool isUTF8(const std::string& text) {
    // The JSON writer refuses exactly the texts that are not valid UTF-8.
    return JSONValue::write(nlohmann::json(text)).has_value();
}

}  // namespace

void ZVRouteResponse::processErrors() {
    ZVBaseResponse::processErrors();
    if (!error() || error()->code() == NSURLErrorCancelled || !data() || !isUTF8(*data())) {
        return;
    }
    setError(NSError(error()->domain(), error()->code(), {{NSLocalizedDescriptionKey, *data()}}));
}

void ZVRouteResponse::processResponse() {
    if (hasDecodableBody()) {
        route_ = std::make_shared<ZVRoute>(*json());
    }
}
