#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/quartz/CGGeometry.h"

class UIImage;
class UINavigationController;
class UIView;
class UIViewController;
class UIWindow;
class ZVOverlayViewController;
class ZVViewController;

// The demo's host application: a window on the main screen with a navigation controller, into
// which it pushes the kit's navigation screen, made from the host's interface file. The driver's
// fingers reach the screen through the window: a tap goes to the view under it, a drag pans the
// map when it starts on it. Main thread only.
class DriveHost {
public:
    // The interface file beside the executable.
    inline static const std::string interfaceFileName = "ZelvanoDrive";

    DriveHost();
    // Takes the window down; the screen goes with it unless someone else holds it.
    ~DriveHost();
    DriveHost(const DriveHost&) = delete;
    DriveHost& operator=(const DriveHost&) = delete;

    // The screen from the interface file, not pushed yet; null when the file cannot be read.
    std::shared_ptr<ZVViewController> makeScreen() const;
    void push(std::shared_ptr<ZVViewController> screen);
    // The pushed screen while it lives.
    std::shared_ptr<ZVViewController> screen() const { return screen_.lock(); }
    // The screen was pushed and has since left the navigation stack.
    bool screenHasLeft() const;

    const std::shared_ptr<UIWindow>& window() const { return window_; }
    // The panels over the screen, bottom first.
    std::vector<std::shared_ptr<ZVOverlayViewController>> shownPanels() const;
    // What the window shows now, at the main screen's scale.
    std::shared_ptr<UIImage> snapshot() const;

    // A tap at a point of the window; false when nothing took it.
    bool tap(CGPoint point);
    // A tap in the middle of a view inside the window.
    bool tap(const UIView& view);
    // A drag by the offset that started at the point: it pans the map when the map is under it.
    void drag(CGPoint start, CGSize offset);

private:
    std::shared_ptr<UIWindow> window_;
    std::shared_ptr<UINavigationController> navigation_;
    std::weak_ptr<ZVViewController> screen_;
    bool pushed_ = false;
};
