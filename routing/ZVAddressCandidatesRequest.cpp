#include "routing/ZVAddressCandidatesRequest.h"

#include "core/ZVGeometry.h"
#include "core/ZVQueryEncoding.h"
#include "routing/ZVServiceAddress.h"

ZVAddressCandidatesRequest::ZVAddressCandidatesRequest(std::string singleLine,
                                                       CLLocationCoordinate2D location,
                                                       std::optional<ZVSearchExtent> searchExtent,
                                                       std::optional<std::string> magicKey)
    : singleLine_(std::move(singleLine)),
      location_(location),
      searchExtent_(std::move(searchExtent)),
      magicKey_(std::move(magicKey)) {}

std::optional<URL> ZVAddressCandidatesRequest::url() {
    auto root = findRootURL();
    if (!root) {
        return std::nullopt;
    }
    Parameters pairs{
        {"singleLine", percentEncodedQueryValue(singleLine_)},
        {"location", string(location_)},
    };
    if (searchExtent_) {
        pairs["searchExtent"] = searchExtent_->string();
    }
    if (magicKey_) {
        pairs["magicKey"] = percentEncodedQueryValue(*magicKey_);
    }
    setParameters(std::move(pairs));
    return serviceURL(*root, "/api/v1/findAddressCandidates", requestString());
}
