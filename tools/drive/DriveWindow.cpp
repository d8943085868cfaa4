#include "tools/drive/DriveWindow.h"

#define SDL_MAIN_HANDLED
#include <SDL.h>
#include <cairo.h>

#include <algorithm>
#include <cmath>

#include "platform/foundation/Timer.h"
#include "platform/quartz/UIImage.h"
#include "platform/uikit/CATransaction.h"
#include "platform/uikit/UIScreen.h"
#include "tools/drive/DriveHost.h"

std::shared_ptr<DriveWindow> DriveWindow::open(std::shared_ptr<DriveHost> host,
                                               std::string& problem) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        problem = std::string("no window: ") + SDL_GetError();
        return nullptr;
    }
    std::shared_ptr<DriveWindow> window(new DriveWindow(std::move(host)));
    const CGRect bounds = UIScreen::mainScreen().bounds();
    window->window_ = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED,
                                       SDL_WINDOWPOS_CENTERED, static_cast<int>(bounds.width()),
                                       static_cast<int>(bounds.height()), SDL_WINDOW_SHOWN);
    if (window->window_) {
        window->renderer_ = SDL_CreateRenderer(window->window_, -1, 0);
    }
    if (window->window_ && !window->renderer_) {
        window->renderer_ = SDL_CreateRenderer(window->window_, -1, SDL_RENDERER_SOFTWARE);
    }
    if (!window->renderer_) {
        problem = std::string("no window: ") + SDL_GetError();
        return nullptr;
    }
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
    std::weak_ptr<DriveWindow> weakWindow = window;
    window->timer_ = Timer::scheduledTimer(frameInterval, true, [weakWindow](Timer&) {
        if (auto self = weakWindow.lock()) {
            self->tick();
        }
    });
    return window;
}

DriveWindow::DriveWindow(std::shared_ptr<DriveHost> host) : host_(host) {}

DriveWindow::~DriveWindow() {
    if (timer_) {
        timer_->invalidate();
    }
    if (texture_) {
        SDL_DestroyTexture(texture_);
    }
    if (renderer_) {
        SDL_DestroyRenderer(renderer_);
    }
    if (window_) {
        SDL_DestroyWindow(window_);
    }
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void DriveWindow::tick() {
    handleEvents();
    if (closed_) {
        return;
    }
    // Only when a display pass has drawn something new since the last frame.
    if (shownPass_ != CATransaction::passCount()) {
        present();
    }
}

CGPoint DriveWindow::pointAt(int x, int y) const {
    int width = 1;
    int height = 1;
    SDL_GetWindowSize(window_, &width, &height);
    const CGRect bounds = UIScreen::mainScreen().bounds();
    return {x * bounds.width() / std::max(width, 1), y * bounds.height() / std::max(height, 1)};
}

void DriveWindow::handleEvents() {
    const auto host = host_.lock();
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        if (event.type == SDL_QUIT ||
            (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_CLOSE)) {
            closed_ = true;
        } else if (event.type == SDL_WINDOWEVENT) {
            shownPass_.reset();
        } else if (event.type == SDL_MOUSEBUTTONDOWN && event.button.button == SDL_BUTTON_LEFT) {
            pressedAt_ = pointAt(event.button.x, event.button.y);
            lastPointer_ = *pressedAt_;
            dragging_ = false;
        } else if (event.type == SDL_MOUSEMOTION && pressedAt_ && host) {
            const CGPoint pointer = pointAt(event.motion.x, event.motion.y);
            dragging_ = dragging_ || std::hypot(pointer.x - pressedAt_->x,
                                                pointer.y - pressedAt_->y) > dragThreshold;
            if (dragging_) {
                host->drag(*pressedAt_, {pointer.x - lastPointer_.x, pointer.y - lastPointer_.y});
                lastPointer_ = pointer;
            }
        } else if (event.type == SDL_MOUSEBUTTONUP && event.button.button == SDL_BUTTON_LEFT &&
                   pressedAt_) {
            if (!dragging_ && host) {
                host->tap(*pressedAt_);
            }
            pressedAt_.reset();
        }
    }
}

void DriveWindow::present() {
    const auto host = host_.lock();
    const auto image = host ? host->snapshot() : nullptr;
    shownPass_ = CATransaction::passCount();
    if (!image) {
        return;
    }
    cairo_surface_t* surface = image->cairoSurface();
    cairo_surface_flush(surface);
    const int width = image->pixelWidth();
    const int height = image->pixelHeight();
    if (!texture_ || width != textureWidth_ || height != textureHeight_) {
        if (texture_) {
            SDL_DestroyTexture(texture_);
        }
        // Cairo's ARGB32 is a native-endian 32-bit word, as SDL's ARGB8888.
        texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888,
                                     SDL_TEXTUREACCESS_STREAMING, width, height);
        textureWidth_ = width;
        textureHeight_ = height;
    }
    if (!texture_) {
        return;
    }
    SDL_UpdateTexture(texture_, nullptr, cairo_image_surface_get_data(surface),
                      cairo_image_surface_get_stride(surface));
    SDL_RenderClear(renderer_);
    SDL_RenderCopy(renderer_, texture_, nullptr, nullptr);
    SDL_RenderPresent(renderer_);
    ++presented_;
}
