#include "guidance/ZVPointUpdateRequest.h"

#include "guidance/ZVUpdateBatchForm.h"

std::optional<URL> ZVPointUpdateRequest::url() {
    return updateBatchURL(*this, "/pointUpdates", "pointUpdates", wireRecords(pointUpdates_));
}
