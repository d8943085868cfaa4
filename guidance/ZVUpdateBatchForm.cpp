#include "guidance/ZVUpdateBatchForm.h"

#include "core/ZVConfiguration.h"
#include "guidance/ZVUpdateInstallIdentifier.h"

namespace {

const std::string kAppInstallIdKey = "appInstallId";

}  // namespace

std::optional<URL> updateBatchURL(ZVBaseRequest& request, const std::string& path,
                                  const std::string& listName, nlohmann::json records) {
    auto configuration = ZVConfiguration::cachedResponse();
    auto root = configuration ? configuration->zelvanoUpdateRootURL() : std::nullopt;
    if (!root) {
        return std::nullopt;
    }
    ZVBaseRequest::Parameters parameters;
    if (auto identifier = ZVUpdateInstallIdentifier::identifierForVendor()) {
        parameters[kAppInstallIdKey] = *identifier;
    }
    parameters[listName] = std::move(records);
    request.setParameters(std::move(parameters));
    return URL::parse(*root + path);
}
