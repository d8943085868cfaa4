#include "interface/ZVStyledMapView.h"

#include "core/ZelvanoKit.h"
#include "guidance/ZVLocationManager.h"
#include "guidance/ZVSimulatedLocationManager.h"
#include "interface/ZVMapStyle.h"
#include "platform/foundation/Timer.h"
#include "platform/mapview/MapUserLocation.h"
#include "platform/mapview/MapViewLayer.h"

std::shared_ptr<ZVStyledMapView> ZVStyledMapView::create(CGRect frame,
                                                         std::optional<URL> styleURL) {
    return make<ZVStyledMapView>(frame, std::move(styleURL));
}

std::shared_ptr<ZVStyledMapView> ZVStyledMapView::create(const NSCoder& coder) {
    return make<ZVStyledMapView>(coder);
}

ZVStyledMapView::ZVStyledMapView(CGRect frame, std::optional<URL> styleURL)
    : MapView(frame, std::move(styleURL)),
      sourceUserLocation_(std::make_shared<MapUserLocation>()) {
    startAtStreetLevel();
}

ZVStyledMapView::ZVStyledMapView(const NSCoder& coder)
    : MapView(coder), sourceUserLocation_(std::make_shared<MapUserLocation>()) {
    startAtStreetLevel();
}

// Straight into the layer, not through the camera: a style document's own camera still wins.
void ZVStyledMapView::startAtStreetLevel() {
    layer()->setValueForKey(defaultZoomLevel, MapViewLayer::zoomLevelKey);
}

bool ZVStyledMapView::isFedBy(const ZVLocationManager& source) const {
    return dynamic_cast<const ZVSimulatedLocationManager*>(&source) == nullptr;
}

std::shared_ptr<CLLocation> ZVStyledMapView::feedingSourceFix() const {
    const auto source = ZelvanoKit::locationManager();
    return source && isFedBy(*source) ? source->location() : nullptr;
}

const std::shared_ptr<MapUserLocation>& ZVStyledMapView::userLocation() const {
    if (const auto& shown = MapView::userLocation()) {
        return shown;
    }
    sourceUserLocation_->setLocation(feedingSourceFix());
    return sourceUserLocation_;
}

void ZVStyledMapView::adoptSourceFix() {
    const auto& shown = MapView::userLocation();
    if (shown && !shown->location()) {
        shown->setLocation(feedingSourceFix());
    }
}

void ZVStyledMapView::validateLocationServices() {
    adoptSourceFix();
    MapView::validateLocationServices();
}

ZVStyledMapView::~ZVStyledMapView() {
    stopStyleUpdateTimer();
}

void ZVStyledMapView::toggleMapStyle() {
    setStyleURL(URL::parse(rawValue(ZVMapStyle::normal)));
    setStyleURL(URL::parse(rawValue(ZVMapStyle::traffic)));
}

void ZVStyledMapView::didSetStyleURL() {
    const auto& current = styleURL();
    if (current && current->absoluteString() == rawValue(ZVMapStyle::traffic)) {
        startStyleUpdateTimer();
    } else {
        stopStyleUpdateTimer();
    }
}

void ZVStyledMapView::startStyleUpdateTimer() {
    stopStyleUpdateTimer();
    timer_ = Timer::scheduledTimer(styleReloadInterval,
                                   std::static_pointer_cast<ZVStyledMapView>(shared_from_this()),
                                   &ZVStyledMapView::styleUpdateTimerFired, false);
}

void ZVStyledMapView::stopStyleUpdateTimer() {
    if (timer_) {
        timer_->invalidate();
        timer_.reset();
    }
}

void ZVStyledMapView::styleUpdateTimerFired(Timer&) {
    toggleMapStyle();
}
