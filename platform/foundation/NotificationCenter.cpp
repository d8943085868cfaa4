#include "platform/foundation/NotificationCenter.h"

#include <atomic>

struct NotificationCenter::Registration {
    Token token;
    std::string name;
    const void* sender;
    const void* observer;
    Handler handler;
    std::atomic<bool> removed{false};
};

NotificationCenter& NotificationCenter::defaultCenter() {
    static auto* instance = new NotificationCenter;
    return *instance;
}

NotificationCenter::Token NotificationCenter::addObserver(const std::string& name,
                                                          const void* sender, Handler handler,
                                                          const void* observer) {
    auto registration = std::make_shared<Registration>();
    registration->name = name;
    registration->sender = sender;
    registration->observer = observer;
    registration->handler = std::move(handler);
    std::lock_guard lock(mutex_);
    registration->token = nextToken_++;
    registrations_.push_back(registration);
    return registration->token;
}

void NotificationCenter::removeObserver(Token token) {
    std::lock_guard lock(mutex_);
    std::erase_if(registrations_, [token](const auto& registration) {
        if (registration->token != token) {
            return false;
        }
        registration->removed = true;
        return true;
    });
}

void NotificationCenter::removeObserver(const void* observer) {
    if (observer == nullptr) {
        return;
    }
    std::lock_guard lock(mutex_);
    std::erase_if(registrations_, [observer](const auto& registration) {
        if (registration->observer != observer) {
            return false;
        }
        registration->removed = true;
        return true;
    });
}

void NotificationCenter::post(const Notification& notification) {
    std::vector<std::shared_ptr<Registration>> matching;
    {
        std::lock_guard lock(mutex_);
        for (const auto& registration : registrations_) {
            bool senderMatches = registration->sender == nullptr ||
                                 registration->sender == notification.object.get();
            if (registration->name == notification.name && senderMatches) {
                matching.push_back(registration);
            }
        }
    }
    for (const auto& registration : matching) {
        if (!registration->removed) {
            registration->handler(notification);
        }
    }
}

void NotificationCenter::post(const std::string& name, std::shared_ptr<void> object,
                              UserInfo userInfo) {
    post(Notification{name, std::move(object), std::move(userInfo)});
}
