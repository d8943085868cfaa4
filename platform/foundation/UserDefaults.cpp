#include "platform/foundation/UserDefaults.h"

#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>

#include <unistd.h>

#include "platform/foundation/ProcessInfo.h"

UserDefaults& UserDefaults::standard() {
    static auto* instance = new UserDefaults(defaultStorageFile());
    return *instance;
}

std::string UserDefaults::defaultStorageFile() {
    if (auto file = ProcessInfo::environmentValue("ZELVANO_DEFAULTS_FILE"); !file.empty()) {
        return file;
    }
    auto configHome = ProcessInfo::environmentValue("XDG_CONFIG_HOME");
    if (configHome.empty()) {
        configHome = ProcessInfo::environmentValue("HOME") + "/.config";
    }
    return configHome + "/zelvanokit/defaults.json";
}

UserDefaults::UserDefaults(std::string storageFile) : storageFile_(std::move(storageFile)) {
    loadLocked();
}

void UserDefaults::setStorageFile(std::string storageFile) {
    std::lock_guard lock(mutex_);
    storageFile_ = std::move(storageFile);
    loadLocked();
}

void UserDefaults::registerDefaults(const std::map<std::string, JSONValue>& defaults) {
    std::lock_guard lock(mutex_);
    for (const auto& [key, value] : defaults) {
        registered_.insert_or_assign(key, value);
    }
}

JSONValue UserDefaults::objectForKey(const std::string& key) const {
    std::lock_guard lock(mutex_);
    if (auto stored = stored_.find(key); stored != stored_.end()) {
        return JSONValue(*stored);
    }
    if (auto registered = registered_.find(key); registered != registered_.end()) {
        return registered->second;
    }
    return JSONValue();
}

bool UserDefaults::boolForKey(const std::string& key) const {
    return objectForKey(key).boolean().value_or(false);
}

void UserDefaults::setObject(const JSONValue& value, const std::string& key) {
    std::lock_guard lock(mutex_);
    stored_[key] = value.toJSON();
    saveLocked();
}

void UserDefaults::setBool(bool value, const std::string& key) {
    setObject(JSONValue(value), key);
}

void UserDefaults::removeObjectForKey(const std::string& key) {
    std::lock_guard lock(mutex_);
    if (stored_.erase(key) > 0) {
        saveLocked();
    }
}

void UserDefaults::loadLocked() {
    stored_ = nlohmann::json::object();
    std::ifstream file(storageFile_, std::ios::binary);
    if (!file) {
        return;
    }
    std::stringstream contents;
    contents << file.rdbuf();
    auto parsed = JSONValue::tryParse(contents.str());
    if (!parsed || !parsed->isObject()) {
        std::cerr << "UserDefaults: ignoring unreadable defaults file " << storageFile_ << "\n";
        return;
    }
    stored_ = parsed->toJSON();
}

// Written to a temporary file and renamed over the old one, so a crash never leaves half a file.
void UserDefaults::saveLocked() const {
    std::error_code error;
    std::filesystem::path target(storageFile_);
    if (target.has_parent_path()) {
        std::filesystem::create_directories(target.parent_path(), error);
    }
    auto text = JSONValue::write(stored_);
    if (!text) {
        std::cerr << "UserDefaults: a value cannot be stored as JSON; " << storageFile_
                  << " keeps its earlier contents\n";
        return;
    }
    auto temporary = storageFile_ + ".tmp" + std::to_string(getpid());
    {
        std::ofstream file(temporary, std::ios::binary | std::ios::trunc);
        file << *text;
        if (!file.flush()) {
            std::cerr << "UserDefaults: could not write " << storageFile_ << "\n";
            std::filesystem::remove(temporary, error);
            return;
        }
    }
    std::filesystem::rename(temporary, target, error);
    if (error) {
        std::cerr << "UserDefaults: could not write " << storageFile_ << "\n";
        std::filesystem::remove(temporary, error);
    }
}
