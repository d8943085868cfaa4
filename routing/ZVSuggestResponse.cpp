#include "routing/ZVSuggestResponse.h"

void ZVSuggestResponse::processResponse() {
    if (!json() || error()) {
        return;
    }
    for (const auto& element : getValue(ZVResponseKey::suggestions)->array()) {
        suggestions_.push_back(std::make_shared<ZVSuggestion>(element));
    }
}
