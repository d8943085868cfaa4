#include "interface/ZVStyledMapView.h"

#include "interface/ZVMapStyle.h"
#include "platform/foundation/Timer.h"

std::shared_ptr<ZVStyledMapView> ZVStyledMapView::create(CGRect frame,
                                                         std::optional<URL> styleURL) {
    return make<ZVStyledMapView>(frame, std::move(styleURL));
}

std::shared_ptr<ZVStyledMapView> ZVStyledMapView::create(const NSCoder& coder) {
    return make<ZVStyledMapView>(coder);
}

ZVStyledMapView::ZVStyledMapView(CGRect frame, std::optional<URL> styleURL)
    : MapView(frame, std::move(styleURL)) {}

ZVStyledMapView::ZVStyledMapView(const NSCoder& coder) : MapView(coder) {}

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
