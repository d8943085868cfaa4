#include "routing/ZVAddressCandidatesResponse.h"

void ZVAddressCandidatesResponse::processResponse() {
    if (!json() || error()) {
        return;
    }
    for (const auto& element : getValue(ZVResponseKey::candidates)->array()) {
        candidates_.push_back(std::make_shared<ZVCandidate>(element));
    }
}
