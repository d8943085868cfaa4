#include "interface/ZVIdleTimer.h"

#include "platform/foundation/DelayedCall.h"
#include "platform/uikit/UIApplication.h"

std::shared_ptr<ZVIdleTimer> ZVIdleTimer::shared() {
    static const std::shared_ptr<ZVIdleTimer> instance = create();
    return instance;
}

std::shared_ptr<ZVIdleTimer> ZVIdleTimer::create() {
    return std::shared_ptr<ZVIdleTimer>(new ZVIdleTimer);
}

void ZVIdleTimer::disableIdleTimer() {
    DelayedCall::cancelPreviousPerformRequests(this);
    UIApplication::sharedApplication().setIdleTimerDisabled(true);
}

void ZVIdleTimer::enableIdleTimer(double afterTimeInterval) {
    // Not a number counts as no delay.
    if (afterTimeInterval > 0) {
        DelayedCall::perform<ZVIdleTimer>(shared_from_this(), afterTimeInterval,
                                          [](ZVIdleTimer& timer) { timer.enableIdleTimer(0); });
        return;
    }
    UIApplication::sharedApplication().setIdleTimerDisabled(false);
}
