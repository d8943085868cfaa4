#include "routing/ZVBoundaryRequest.h"

#include "routing/ZVServiceAddress.h"

std::optional<URL> ZVBoundaryRequest::url() {
    auto root = navigationRootURL();
    return root ? serviceURL(*root, "/v5/boundary") : std::nullopt;
}
