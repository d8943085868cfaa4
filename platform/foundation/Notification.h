#pragma once

#include <any>
#include <cstdint>
#include <map>
#include <memory>
#include <string>

using UserInfo = std::map<std::string, std::any>;

// What a post carries: its name, the object that posted it (may be empty) and its user info.
struct Notification {
    std::string name;
    std::shared_ptr<void> object;
    UserInfo userInfo;

    // The value under a key when it holds a T, else nothing.
    template <class T>
    const T* userInfoValue(const std::string& key) const {
        auto entry = userInfo.find(key);
        return entry == userInfo.end() ? nullptr : std::any_cast<T>(&entry->second);
    }
};

// A stand-in object for a class, for notifications that a class itself posts: one per type.
template <class T>
const std::shared_ptr<void>& classObject() {
    static const std::shared_ptr<void> instance = std::make_shared<char>('\0');
    return instance;
}
