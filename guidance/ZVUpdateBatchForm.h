#pragma once

#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/ZVBaseRequest.h"
#include "platform/foundation/URL.h"

// What the two tracking batch requests share: the address below the configuration's update root
// and the body parameters, {"appInstallId": <identifier for vendor>, <listName>: records}, the
// identifier left out when the device has none. Without a configuration or an update root the
// address is nothing and the parameters stay as they were.
std::optional<URL> updateBatchURL(ZVBaseRequest& request, const std::string& path,
                                  const std::string& listName, nlohmann::json records);

// The records' wire objects, in order.
template <class Record>
nlohmann::json wireRecords(const std::vector<Record>& records) {
    auto objects = nlohmann::json::array();
    for (const auto& record : records) {
        objects.push_back(record.toDictionary());
    }
    return objects;
}
