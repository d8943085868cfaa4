#include "interface/ZVMapViewFactory.h"

#include "core/ZelvanoKit.h"
#include "guidance/ZVSimulatedLocationManager.h"
#include "interface/ZVDrivingSimulatorMapView.h"
#include "interface/ZVMapStyle.h"
#include "platform/uikit/UIScreen.h"

std::shared_ptr<ZVStyledMapView> ZVMapViewFactory::createMapView() {
    if (auto token = ZelvanoKit::mapViewAccessToken(); !token.empty()) {
        MapView::setAccessToken(std::move(token));
    }
    auto styleURL =
        URL::parse(rawValue(ZelvanoKit::showsTraffic() ? ZVMapStyle::traffic : ZVMapStyle::normal));
    const CGRect frame = UIScreen::mainScreen().bounds();
    if (std::dynamic_pointer_cast<ZVSimulatedLocationManager>(ZelvanoKit::locationManager())) {
        return ZVDrivingSimulatorMapView::create(frame, std::move(styleURL));
    }
    return ZVStyledMapView::create(frame, std::move(styleURL));
}
