#pragma once

#include <map>
#include <mutex>
#include <optional>
#include <string>

#include "platform/foundation/JSONValue.h"

// Small settings that outlive the process. Registered defaults live in memory only; stored values
// live in a JSON file and win over them. Safe from any thread.
class UserDefaults {
public:
    static UserDefaults& standard();

    // The file of the standard defaults: $ZELVANO_DEFAULTS_FILE, else
    // $XDG_CONFIG_HOME/zelvanokit/defaults.json (~/.config when unset).
    static std::string defaultStorageFile();

    explicit UserDefaults(std::string storageFile);

    // Points these defaults at another file (tests); its values are read anew.
    void setStorageFile(std::string storageFile);

    void registerDefaults(const std::map<std::string, JSONValue>& defaults);

    // The stored value, else the registered one, else the null value.
    JSONValue objectForKey(const std::string& key) const;
    // False when there is no value or it is not a Boolean.
    bool boolForKey(const std::string& key) const;

    void setObject(const JSONValue& value, const std::string& key);
    void setBool(bool value, const std::string& key);
    void removeObjectForKey(const std::string& key);

private:
    void loadLocked();
    void saveLocked() const;

    mutable std::mutex mutex_;
    std::string storageFile_;
    nlohmann::json stored_ = nlohmann::json::object();
    std::map<std::string, JSONValue> registered_;
};
