#include <gtest/gtest.h>

#include <cmath>

#include "interface/ZVIdleTimer.h"
#include "platform/uikit/UIApplication.h"
#include "tests/support/MainLoop.h"

namespace {

bool screenSleepIsOff() {
    return UIApplication::sharedApplication().isIdleTimerDisabled();
}

class IdleTimer : public testing::Test {
protected:
    void SetUp() override { timer->disableIdleTimer(); }
    void TearDown() override {
        timer->disableIdleTimer();
        timer->enableIdleTimer();
    }

    ScopedManualClock clock;
    std::shared_ptr<ZVIdleTimer> timer = ZVIdleTimer::shared();
};

TEST_F(IdleTimer, DelayedSwitchOnHappensOnceAfterTheInterval) {
    timer->enableIdleTimer(15);
    EXPECT_TRUE(screenSleepIsOff());
    clock.advance(14.9);
    EXPECT_TRUE(screenSleepIsOff());
    clock.advance(0.2);
    EXPECT_FALSE(screenSleepIsOff());

    // Nothing is left pending to undo a later switch-off.
    timer->disableIdleTimer();
    clock.advance(30);
    EXPECT_TRUE(screenSleepIsOff());
}

TEST_F(IdleTimer, SwitchOffCancelsEveryPendingSwitchOn) {
    timer->enableIdleTimer(15);
    timer->enableIdleTimer(20);
    clock.advance(10);
    timer->disableIdleTimer();
    clock.advance(30);
    EXPECT_TRUE(screenSleepIsOff());
}

TEST_F(IdleTimer, EarlierOfTwoSwitchOnsWinsAndTheLaterOneChangesNothingOnItsOwn) {
    timer->enableIdleTimer(10);
    timer->enableIdleTimer(20);
    clock.advance(10.1);
    EXPECT_FALSE(screenSleepIsOff());
    // Screen sleep switched off again by hand, not through the timer: the 20 s call still runs.
    UIApplication::sharedApplication().setIdleTimerDisabled(true);
    clock.advance(10);
    EXPECT_FALSE(screenSleepIsOff());
}

TEST_F(IdleTimer, NoPositiveIntervalSwitchesOnAtOnceAndKeepsPendingCalls) {
    for (double interval : {0.0, -5.0, std::nan("")}) {
        timer->disableIdleTimer();
        timer->enableIdleTimer(30);
        timer->enableIdleTimer(interval);
        EXPECT_FALSE(screenSleepIsOff()) << interval;
        UIApplication::sharedApplication().setIdleTimerDisabled(true);
        clock.advance(30.1);
        EXPECT_FALSE(screenSleepIsOff()) << "the pending switch-on was dropped: " << interval;
    }
}

TEST_F(IdleTimer, PendingCallsAreAimedAtTheirOwnInstance) {
    auto other = ZVIdleTimer::create();
    other->enableIdleTimer(5);
    timer->disableIdleTimer();
    clock.advance(5.1);
    EXPECT_FALSE(screenSleepIsOff());
}

}  // namespace
