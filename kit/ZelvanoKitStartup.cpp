#include <map>

#include "core/ZVConfiguration.h"
#include "core/ZelvanoKit.h"
#include "drawing/UIFontRegistration.h"
#include "platform/foundation/JSONValue.h"
#include "platform/foundation/UserDefaults.h"

namespace {

// The voice prompt speaker's switch, on unless the user turned it off.
const std::string kVoiceSynthesisEnabledKey = "ZVVoiceSynthesisEnabled";

}  // namespace

void ZelvanoKit::initialize(
    std::optional<std::string> accessToken,
    [[maybe_unused]] std::optional<CLLocationCoordinate2D> simulatedCoordinate) {
    setAccessToken(std::move(accessToken));
    setMapViewAccessToken(mapAccessToken());
    ZVConfiguration::get([](const std::shared_ptr<ZVConfigurationResponse>&) {});
    UserDefaults::standard().registerDefaults({{kVoiceSynthesisEnabledKey, JSONValue(true)}});
    loadFonts();
}

void ZelvanoKit::loadFonts() {
    registerFontWithFilenameString(LatoBold);
    registerFontWithFilenameString(LatoRegular);
}
