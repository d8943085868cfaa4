#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/quartz/CGGeometry.h"

class DriveHost;
class Timer;
struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Window;

// The host's window on the desktop (SDL2): shows what the host's window draws, each time it has
// changed, at most 30 times a second. A click is a tap on the view under it and a drag pans the
// map, so the driver can cancel, resume, stop and recentre. Closing it (or an interrupt signal)
// ends the drive. Main thread only.
class DriveWindow {
public:
    inline static constexpr double frameInterval = 1.0 / 30;
    inline static const std::string title = "zelvano-drive";
    // A press that moves farther than this, in points, is a drag rather than a tap.
    inline static constexpr double dragThreshold = 4.0;

    // Null, with the problem, when there is no display to open it on.
    static std::shared_ptr<DriveWindow> open(std::shared_ptr<DriveHost> host, std::string& problem);
    ~DriveWindow();
    DriveWindow(const DriveWindow&) = delete;
    DriveWindow& operator=(const DriveWindow&) = delete;

    bool isClosed() const { return closed_; }
    std::uint64_t presentedFrames() const { return presented_; }

private:
    explicit DriveWindow(std::shared_ptr<DriveHost> host);
    void tick();
    void handleEvents();
    void present();
    // From the desktop window's pixels to the host window's points.
    CGPoint pointAt(int x, int y) const;

    std::weak_ptr<DriveHost> host_;
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* texture_ = nullptr;
    int textureWidth_ = 0;
    int textureHeight_ = 0;
    std::shared_ptr<Timer> timer_;
    std::optional<std::uint64_t> shownPass_;
    std::uint64_t presented_ = 0;
    bool closed_ = false;
    std::optional<CGPoint> pressedAt_;
    CGPoint lastPointer_;
    bool dragging_ = false;
};
