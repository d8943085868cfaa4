#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "platform/foundation/NotificationCenter.h"

namespace {

const std::string kName = "NotificationCenterTestNotification";

TEST(NotificationCenter, DeliversInRegistrationOrderBeforePostReturns) {
    NotificationCenter center;
    std::vector<int> order;
    for (int i = 0; i < 3; ++i) {
        center.addObserver(kName, nullptr,
                           [&order, i](const Notification&) { order.push_back(i); });
    }
    center.post(kName);
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2}));
}

TEST(NotificationCenter, FiltersBySenderIdentityAndName) {
    NotificationCenter center;
    auto sender = std::make_shared<int>(1);
    auto other = std::make_shared<int>(2);
    int fromSender = 0;
    int fromAnyone = 0;
    center.addObserver(kName, sender.get(), [&](const Notification&) { ++fromSender; });
    center.addObserver(kName, nullptr, [&](const Notification&) { ++fromAnyone; });
    center.post(kName, sender);
    center.post(kName, other);
    center.post(kName);
    center.post("SomeOtherNotification", sender);
    EXPECT_EQ(fromSender, 1);
    EXPECT_EQ(fromAnyone, 3);
}

TEST(NotificationCenter, CarriesObjectAndUserInfo) {
    NotificationCenter center;
    auto sender = std::make_shared<int>(7);
    std::int64_t index = -1;
    std::shared_ptr<void> seen;
    center.addObserver(kName, nullptr, [&](const Notification& notification) {
        seen = notification.object;
        if (auto value = notification.userInfoValue<std::int64_t>("index")) {
            index = *value;
        }
        EXPECT_EQ(notification.userInfoValue<std::string>("index"), nullptr);
    });
    center.post(kName, sender, {{"index", std::int64_t{4}}});
    EXPECT_EQ(seen, sender);
    EXPECT_EQ(index, 4);
}

TEST(NotificationCenter, RemovingAndAddingDuringADeliveryIsSafe) {
    NotificationCenter center;
    std::vector<std::string> calls;
    NotificationCenter::Token second = 0;
    center.addObserver(kName, nullptr, [&](const Notification&) {
        calls.push_back("first");
        center.removeObserver(second);
        center.addObserver(kName, nullptr, [&](const Notification&) { calls.push_back("late"); });
    });
    second =
        center.addObserver(kName, nullptr, [&](const Notification&) { calls.push_back("second"); });
    center.post(kName);
    EXPECT_EQ(calls, (std::vector<std::string>{"first"}));
    calls.clear();
    center.post(kName);
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "late"}));
}

struct Listener {
    int heard = 0;
    void hear(const Notification&) { ++heard; }
};

TEST(NotificationCenter, RemovesEveryRegistrationOfAnObserverAndSkipsGoneOnes) {
    NotificationCenter center;
    auto kept = std::make_shared<Listener>();
    auto removed = std::make_shared<Listener>();
    auto gone = std::make_shared<Listener>();
    center.addObserver(kept, &Listener::hear, kName);
    center.addObserver(removed, &Listener::hear, kName);
    center.addObserver(removed, &Listener::hear, "Another");
    center.addObserver(gone, &Listener::hear, kName);
    std::weak_ptr<Listener> watchGone = gone;
    gone.reset();
    EXPECT_TRUE(watchGone.expired());
    center.removeObserver(removed.get());
    center.post(kName);
    center.post("Another");
    EXPECT_EQ(kept->heard, 1);
    EXPECT_EQ(removed->heard, 0);
}

TEST(NotificationCenter, PostsFromManyThreadsWhileObserversChange) {
    NotificationCenter center;
    std::atomic<int> delivered{0};
    center.addObserver(kName, nullptr, [&](const Notification&) { ++delivered; });
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&] {
            for (int i = 0; i < 500; ++i) {
                auto token = center.addObserver(kName, nullptr, [](const Notification&) {});
                center.post(kName);
                center.removeObserver(token);
            }
        });
    }
    for (auto& thread : threads) {
        thread.join();
    }
    EXPECT_EQ(delivered, 2000);
}

}  // namespace
