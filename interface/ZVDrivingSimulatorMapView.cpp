#include "interface/ZVDrivingSimulatorMapView.h"

#include "core/ZelvanoKit.h"
#include "guidance/ZVSimulatedLocationManager.h"

std::shared_ptr<ZVDrivingSimulatorMapView> ZVDrivingSimulatorMapView::create(
    CGRect frame, std::optional<URL> styleURL) {
    return make<ZVDrivingSimulatorMapView>(frame, std::move(styleURL));
}

std::shared_ptr<ZVDrivingSimulatorMapView> ZVDrivingSimulatorMapView::create(const NSCoder& coder) {
    return make<ZVDrivingSimulatorMapView>(coder);
}

ZVDrivingSimulatorMapView::ZVDrivingSimulatorMapView(CGRect frame, std::optional<URL> styleURL)
    : ZVStyledMapView(frame, std::move(styleURL)) {}

ZVDrivingSimulatorMapView::ZVDrivingSimulatorMapView(const NSCoder& coder)
    : ZVStyledMapView(coder) {}

bool ZVDrivingSimulatorMapView::isFedBy(const ZVLocationManager& source) const {
    return dynamic_cast<const ZVSimulatedLocationManager*>(&source) != nullptr;
}

void ZVDrivingSimulatorMapView::validateLocationServices() {
    adoptSourceFix();
    auto simulated =
        std::dynamic_pointer_cast<ZVSimulatedLocationManager>(ZelvanoKit::locationManager());
    if (!simulated) {
        return;
    }
    if (!showsUserLocation()) {
        simulated->setDelegate({});
        return;
    }
    // Not yet in a shared_ptr while the base class is being built: nothing to connect then.
    if (auto self = std::dynamic_pointer_cast<ZVDrivingSimulatorMapView>(weak_from_this().lock())) {
        simulated->setDelegate(std::static_pointer_cast<CLLocationManagerDelegate>(self));
    }
}
