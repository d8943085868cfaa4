#include "guidance/ZVPointUpdateRequest.h"

#include "guidance/ZVUpdateBatchForm.h"

std::optional<URL> ZVPointUpdateRequest::url() {
    auto records = nlohmann::json::array();
    for (const auto& record : pointUpdates_) {
        records.push_back(record.toDictionary());
    }
    return updateBatchURL(*this, "/pointUpdates", "pointUpdates", std::move(records));
}
