#pragma once

#include <memory>
#include <optional>

#include "platform/foundation/URL.h"
#include "platform/mapview/MapView.h"

class MapUserLocation;
class Timer;
class ZVLocationManager;

// The kit's map view. While the traffic style (ZVMapStyle::traffic, compared as its full text)
// is in effect it loads the style again every 600 seconds, by assigning the plain style and then
// the traffic style; assigning any other style, or none, ends the cycle. Its user location holds
// the latest fix of the kit's location source that feeds it even before the user is shown, so a
// screen can start its camera there; without a fix or a style's camera it shows a street-level
// zoom. Main thread only.
class ZVStyledMapView : public MapView {
public:
    static constexpr double styleReloadInterval = 600;
    // Before a fix or a style document places the camera.
    static constexpr double defaultZoomLevel = 15;

    // Made with the style; a traffic style starts the reload cycle at once.
    static std::shared_ptr<ZVStyledMapView> create(CGRect frame,
                                                   std::optional<URL> styleURL = std::nullopt);
    static std::shared_ptr<ZVStyledMapView> create(const NSCoder& coder);
    ~ZVStyledMapView() override;

    // The pending style reload; null while none is pending. At most one is pending.
    const std::shared_ptr<Timer>& timer() const { return timer_; }
    void setTimer(std::shared_ptr<Timer> timer) { timer_ = std::move(timer); }

    // The reload: the plain style, then the traffic style again.
    void toggleMapStyle();

    // After every assignment of the style URL: the traffic style (re)arms a fresh 600-second
    // reload, anything else cancels a pending one.
    void didSetStyleURL() override;

    // While the user is shown, the base's; otherwise one that holds the feeding source's latest
    // fix, when it has one.
    const std::shared_ptr<MapUserLocation>& userLocation() const override;
    // The shown user location starts from the feeding source's latest fix.
    void validateLocationServices() override;

protected:
    ZVStyledMapView(CGRect frame, std::optional<URL> styleURL);
    explicit ZVStyledMapView(const NSCoder& coder);

    // The kit's sources whose fixes this view shows: every one but the simulated source.
    virtual bool isFedBy(const ZVLocationManager& source) const;
    // Gives a shown user location without a fix the feeding source's latest one.
    void adoptSourceFix();

    // Builds a view of the class and runs the style observer for the style it was made with,
    // which the base's constructor does not.
    template <class View, class... Arguments>
    static std::shared_ptr<View> make(Arguments&&... arguments) {
        std::shared_ptr<View> view(new View(std::forward<Arguments>(arguments)...));
        view->didSetStyleURL();
        return view;
    }

private:
    void startStyleUpdateTimer();
    void stopStyleUpdateTimer();
    void styleUpdateTimerFired(Timer& timer);
    void startAtStreetLevel();
    std::shared_ptr<CLLocation> feedingSourceFix() const;

    std::shared_ptr<Timer> timer_;
    std::shared_ptr<MapUserLocation> sourceUserLocation_;
};
