#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "platform/foundation/DelayedCall.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/OperationQueue.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Timer.h"
#include "tests/support/MainLoop.h"

namespace {

TEST(RunLoop, RunsClosuresPostedFromOtherThreadsOnTheMainThreadInOrder) {
    std::vector<int> order;
    std::vector<bool> onMain;
    std::thread poster([&] {
        for (int i = 0; i < 3; ++i) {
            DispatchQueue::main().async([&, i] {
                order.push_back(i);
                onMain.push_back(RunLoop::isMainThread());
            });
        }
    });
    poster.join();
    ASSERT_TRUE(pumpMainLoopUntil([&] { return order.size() == 3; }));
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(onMain, (std::vector<bool>{true, true, true}));
}

TEST(RunLoop, RunUntilGivesFalseAfterTheTimeout) {
    EXPECT_FALSE(pumpMainLoopUntil([] { return false; }, 0.05));
}

TEST(RunLoop, StopEndsRun) {
    DispatchQueue::main().async([] { RunLoop::main().stop(); });
    RunLoop::main().run();
    SUCCEED();
}

TEST(Timer, RepeatingTimerFiresAtItsIntervalUnderTheManualClock) {
    ScopedManualClock time;
    int fires = 0;
    auto timer = Timer::scheduledTimer(0.5, true, [&](Timer&) { ++fires; });
    time.advance(0.4);
    EXPECT_EQ(fires, 0);
    time.advance(0.1);
    EXPECT_EQ(fires, 1);
    time.advance(1.0);
    EXPECT_EQ(fires, 3);
    timer->invalidate();
    time.advance(1.0);
    EXPECT_EQ(fires, 3);
    EXPECT_FALSE(timer->isValid());
}

TEST(Timer, RepeatingTimerSkipsFiresMissedInOneJump) {
    ScopedManualClock time;
    int fires = 0;
    auto timer = Timer::scheduledTimer(0.5, true, [&](Timer&) { ++fires; });
    time.clock().advance(RunLoop::Seconds(2.2));
    drainMainLoop();
    EXPECT_EQ(fires, 1);
    time.advance(0.3);
    EXPECT_EQ(fires, 2);
    timer->invalidate();
}

TEST(Timer, OneShotTimerFiresOnceAndEndsInvalid) {
    ScopedManualClock time;
    int fires = 0;
    auto timer = Timer::scheduledTimer(1.0, false, [&](Timer&) { ++fires; });
    time.advance(3.0);
    EXPECT_EQ(fires, 1);
    EXPECT_FALSE(timer->isValid());
}

struct Ticker {
    int ticks = 0;
    void tick(Timer&) { ++ticks; }
};

TEST(Timer, DoesNotKeepItsTargetAliveAndStopsWhenItIsGone) {
    ScopedManualClock time;
    auto ticker = std::make_shared<Ticker>();
    std::weak_ptr<Ticker> watched = ticker;
    auto timer = Timer::scheduledTimer(0.5, ticker, &Ticker::tick, true);
    time.advance(0.5);
    EXPECT_EQ(ticker->ticks, 1);
    ticker.reset();
    EXPECT_TRUE(watched.expired());
    time.advance(0.5);
    EXPECT_FALSE(timer->isValid());
}

TEST(Timer, FiresInRealTimeUnderTheSystemClock) {
    bool fired = false;
    auto timer = Timer::scheduledTimer(0.02, false, [&](Timer&) { fired = true; });
    EXPECT_TRUE(pumpMainLoopUntil([&] { return fired; }, 5.0));
}

TEST(DelayedCall, CancellingOneTargetLeavesTheOthers) {
    ScopedManualClock time;
    auto first = std::make_shared<Ticker>();
    auto second = std::make_shared<Ticker>();
    auto tick = [](Ticker& ticker) { ++ticker.ticks; };
    DelayedCall::perform<Ticker>(first, 1.0, tick);
    DelayedCall::perform<Ticker>(first, 2.0, tick);
    DelayedCall::perform<Ticker>(second, 1.0, tick);
    DelayedCall::cancelPreviousPerformRequests(first.get());
    time.advance(3.0);
    EXPECT_EQ(first->ticks, 0);
    EXPECT_EQ(second->ticks, 1);
}

TEST(DelayedCall, GoneTargetIsNotCalled) {
    ScopedManualClock time;
    bool called = false;
    auto target = std::make_shared<Ticker>();
    DelayedCall::perform<Ticker>(target, 1.0, [&](Ticker&) { called = true; });
    target.reset();
    time.advance(2.0);
    EXPECT_FALSE(called);
}

TEST(DispatchQueue, SerialQueueRunsInOrderOffTheMainThread) {
    std::vector<int> order;
    std::atomic<bool> anyOnMain{false};
    {
        DispatchQueue queue("test.serial");
        for (int i = 0; i < 50; ++i) {
            queue.async([&, i] {
                order.push_back(i);
                anyOnMain = anyOnMain || RunLoop::isMainThread();
            });
        }
        bool sawCurrent = false;
        queue.sync([&] { sawCurrent = queue.isCurrent(); });
        EXPECT_TRUE(sawCurrent);
        EXPECT_FALSE(queue.isCurrent());
    }
    ASSERT_EQ(order.size(), 50u);
    EXPECT_TRUE(std::is_sorted(order.begin(), order.end()));
    EXPECT_FALSE(anyOnMain);
}

TEST(OperationQueue, NeverRunsMoreThanItsLimitAtOnce) {
    OperationQueue queue(3);
    std::atomic<int> running{0};
    std::atomic<int> highest{0};
    std::atomic<int> finished{0};
    for (int i = 0; i < 12; ++i) {
        queue.addOperation([&] {
            int now = ++running;
            int seen = highest;
            while (now > seen && !highest.compare_exchange_weak(seen, now)) {
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            --running;
            ++finished;
        });
    }
    queue.waitUntilAllOperationsAreFinished();
    EXPECT_EQ(finished, 12);
    EXPECT_EQ(highest, 3);
    EXPECT_EQ(queue.operationCount(), 0);
}

}  // namespace
