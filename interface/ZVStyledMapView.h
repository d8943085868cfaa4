#pragma once

#include <memory>
#include <optional>

#include "platform/foundation/URL.h"
#include "platform/mapview/MapView.h"

class Timer;

// The kit's map view. While the traffic style (ZVMapStyle::traffic, compared as its full text)
// is in effect it loads the style again every 600 seconds, by assigning the plain style and then
// the traffic style; assigning any other style, or none, ends the cycle. Main thread only.
class ZVStyledMapView : public MapView {
public:
    static constexpr double styleReloadInterval = 600;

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

protected:
    ZVStyledMapView(CGRect frame, std::optional<URL> styleURL);
    explicit ZVStyledMapView(const NSCoder& coder);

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

    std::shared_ptr<Timer> timer_;
};
