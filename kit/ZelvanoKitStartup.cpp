#include <map>

#include "core/ZVConfiguration.h"
#include "core/ZelvanoKit.h"
#include "drawing/UIFontRegistration.h"
#include "guidance/ZVUpdateManager.h"
#include "guidance/ZVVoiceSynthesis.h"
#include "interface/ZVInterfaceNibClasses.h"
#include "kit/ZelvanoKitLocationSource.h"
#include "platform/foundation/JSONValue.h"
#include "platform/foundation/UserDefaults.h"

void ZelvanoKit::initialize(std::optional<std::string> accessToken,
                            std::optional<CLLocationCoordinate2D> simulatedCoordinate) {
    setAccessToken(std::move(accessToken));
    setMapViewAccessToken(mapAccessToken());
    ZVConfiguration::get([](const std::shared_ptr<ZVConfigurationResponse>&) {});
    UserDefaults::standard().registerDefaults({{ZVVoiceSynthesisEnabled, JSONValue(true)}});
    startLocationSource(simulatedCoordinate);
    loadFonts();
    // Listening before the first route telemetry announces itself.
    ZVUpdateManager::shared();
    // So that a host's interface file can name the navigation screen.
    registerInterfaceNibClasses();
}

void ZelvanoKit::loadFonts() {
    registerFontWithFilenameString(LatoBold);
    registerFontWithFilenameString(LatoRegular);
}
