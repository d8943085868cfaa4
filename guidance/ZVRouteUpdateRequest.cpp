#include "guidance/ZVRouteUpdateRequest.h"

#include "guidance/ZVUpdateBatchForm.h"

std::optional<URL> ZVRouteUpdateRequest::url() {
    auto records = nlohmann::json::array();
    for (const auto& record : routeUpdates_) {
        records.push_back(record.toDictionary());
    }
    return updateBatchURL(*this, "/routeUpdates", "routeUpdates", std::move(records));
}
