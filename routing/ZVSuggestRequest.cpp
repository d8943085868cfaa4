#include "routing/ZVSuggestRequest.h"

#include "core/ZVGeometry.h"
#include "core/ZVQueryEncoding.h"
#include "routing/ZVServiceAddress.h"

ZVSuggestRequest::ZVSuggestRequest(std::string text, CLLocationCoordinate2D location,
                                   std::optional<ZVSearchExtent> searchExtent)
    : text_(std::move(text)), location_(location), searchExtent_(std::move(searchExtent)) {}

std::optional<URL> ZVSuggestRequest::url() {
    auto root = findRootURL();
    if (!root) {
        return std::nullopt;
    }
    Parameters pairs{
        {"text", percentEncodedQueryValue(text_)},
        {"location", string(location_)},
    };
    if (searchExtent_) {
        pairs["searchExtent"] = searchExtent_->string();
    }
    setParameters(std::move(pairs));
    return serviceURL(*root, "/api/v1/suggest", requestString());
}
