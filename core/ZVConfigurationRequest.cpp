#include "core/ZVConfigurationRequest.h"

#include "core/ZVBackendless.h"
#include "core/ZelvanoKit.h"

#include <cctype>

namespace {

// The application id becomes a path segment: it may not add segments, a query or a fragment.
bool isPathSegment(const std::string& text) {
    if (text.empty()) {
        return false;
    }
    for (unsigned char character : text) {
        if (!std::isalnum(character) && character != '-' && character != '.' && character != '_' &&
            character != '~') {
            return false;
        }
    }
    return true;
}

}  // namespace

std::optional<URL> ZVConfigurationRequest::url() {
    const auto applicationID = ZelvanoKit::backendlessApplicationID();
    if (!isPathSegment(applicationID)) {
        return std::nullopt;
    }
    return ZVBackendless::backendURL("/" + applicationID +
                                     "/v1/files/configuration/configuration.json");
}
