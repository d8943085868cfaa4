#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/foundation/Notification.h"

// Delivers posts synchronously, on the posting thread, to the matching observers in the order
// they registered. Observers may be added or removed from any thread, also during a delivery:
// a removed observer is not called afterwards, one added during a post waits for the next post.
class NotificationCenter {
public:
    using Token = std::uint64_t;
    using Handler = std::function<void(const Notification&)>;

    static NotificationCenter& defaultCenter();

    // sender: only posts by this object (by identity); nullptr: any sender. observer: an identity
    // under which removeObserver(observer) finds the registration again; may be nullptr.
    Token addObserver(const std::string& name, const void* sender, Handler handler,
                      const void* observer = nullptr);

    // Observes with a member function; the observer is held weakly and is never called once gone.
    template <class Observer>
    Token addObserver(const std::shared_ptr<Observer>& observer,
                      void (Observer::*handler)(const Notification&), const std::string& name,
                      const void* sender = nullptr) {
        std::weak_ptr<Observer> weakObserver = observer;
        return addObserver(
            name, sender,
            [weakObserver, handler](const Notification& notification) {
                if (auto strongObserver = weakObserver.lock()) {
                    ((*strongObserver).*handler)(notification);
                }
            },
            observer.get());
    }

    void removeObserver(Token token);
    void removeObserver(const void* observer);

    void post(const Notification& notification);
    void post(const std::string& name, std::shared_ptr<void> object = nullptr,
              UserInfo userInfo = {});

private:
    struct Registration;

    std::mutex mutex_;
    std::vector<std::shared_ptr<Registration>> registrations_;
    Token nextToken_ = 1;
};
