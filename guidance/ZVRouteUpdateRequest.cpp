#include "guidance/ZVRouteUpdateRequest.h"

#include "guidance/ZVUpdateBatchForm.h"

std::optional<URL> ZVRouteUpdateRequest::url() {
    return updateBatchURL(*this, "/routeUpdates", "routeUpdates", wireRecords(routeUpdates_));
}
