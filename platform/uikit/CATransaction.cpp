#include "platform/uikit/CATransaction.h"

#include <algorithm>
#include <chrono>
#include <vector>

#include "platform/foundation/Clock.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Timer.h"
#include "platform/uikit/CAAnimation.h"
#include "platform/uikit/CAAnimationDelegate.h"
#include "platform/uikit/CALayer.h"
#include "platform/uikit/UIApplication.h"
#include "platform/uikit/UIWindow.h"

namespace {

// Main-thread state of the display pass.
struct DisplayState {
    bool flushPosted = false;
    // While the pass moves animations on, lays out and draws, the redraws and layouts it asks
    // for are its own work, not a reason for another pass.
    bool passRunning = false;
    std::uint64_t passes = 0;
    std::vector<std::weak_ptr<CALayer>> animatingLayers;
    std::vector<CALayer::EndedAnimation> stopped;
    std::shared_ptr<Timer> frameTimer;
};

DisplayState& state() {
    static auto* instance = new DisplayState;  // lives for the process: layers may go at exit
    return *instance;
}

// A frame timer due later than one frame from now was scheduled by another clock (a test's
// manual clock); it is replaced, so that frames keep pace with the clock in use.
void startFrames() {
    auto& display = state();
    auto frame = std::chrono::duration_cast<Clock::MonotonicTime::duration>(
        std::chrono::duration<double>(CATransaction::frameInterval));
    auto latestDue = Clock::current()->monotonicNow() + frame;
    if (display.frameTimer && display.frameTimer->isValid() &&
        display.frameTimer->fireDate() <= latestDue) {
        return;
    }
    if (display.frameTimer) {
        display.frameTimer->invalidate();
    }
    display.frameTimer = Timer::scheduledTimer(CATransaction::frameInterval, true,
                                               [](Timer&) { CATransaction::flush(); });
}

void keepFramesWhileAnimating() {
    auto& display = state();
    if (!display.animatingLayers.empty()) {
        startFrames();
    } else if (display.frameTimer) {
        display.frameTimer->invalidate();
        display.frameTimer.reset();
    }
}

void advanceAnimations() {
    auto& display = state();
    double now = CACurrentMediaTime();
    auto layers = std::move(display.animatingLayers);
    display.animatingLayers.clear();
    std::vector<CALayer::EndedAnimation> ended;
    // The list held each layer once, so a layer still animating goes back without a search; the
    // frames go on from keepFramesWhileAnimating().
    for (auto& weakLayer : layers) {
        auto layer = weakLayer.lock();
        if (layer && layer->advanceAnimations(now, ended)) {
            display.animatingLayers.push_back(std::move(weakLayer));
        }
    }
    for (auto& stop : ended) {
        display.stopped.push_back(std::move(stop));
    }
}

void displayVisibleWindows() {
    for (const auto& window : UIApplication::sharedApplication().windows()) {
        if (!window->isHidden()) {
            window->layoutIfNeeded();
            window->layer()->displayTreeIfNeeded();
        }
    }
}

// Delegates may add animations or stop others; those are told at a later pass.
void tellStoppedAnimations() {
    auto stopped = std::move(state().stopped);
    state().stopped.clear();
    for (auto& stop : stopped) {
        if (const auto& delegate = stop.animation->delegate()) {
            delegate->animationDidStop(*stop.animation, stop.finished);
        }
    }
}

}  // namespace

void CATransaction::flush() {
    auto& display = state();
    bool nested = display.passRunning;
    display.passRunning = true;
    ++display.passes;
    advanceAnimations();
    displayVisibleWindows();
    display.passRunning = nested;
    tellStoppedAnimations();
    keepFramesWhileAnimating();
}

std::uint64_t CATransaction::passCount() {
    return state().passes;
}

void CATransaction::setNeedsFlush() {
    auto& display = state();
    if (display.flushPosted || display.passRunning) {
        return;
    }
    display.flushPosted = true;
    RunLoop::main().post([] {
        state().flushPosted = false;
        flush();
    });
}

void CATransaction::layerDidAddAnimation(const std::weak_ptr<CALayer>& layer) {
    auto& display = state();
    auto target = layer.lock();
    if (!target) {
        return;
    }
    bool known = std::any_of(display.animatingLayers.begin(), display.animatingLayers.end(),
                             [&](const auto& entry) { return entry.lock() == target; });
    if (!known) {
        display.animatingLayers.push_back(layer);
    }
    startFrames();
}

void CATransaction::animationDidStop(std::shared_ptr<CAAnimation> animation, bool finished) {
    if (!animation) {
        return;
    }
    state().stopped.push_back({std::move(animation), finished});
    setNeedsFlush();
}
