// Suggest, address-candidates and reverse-geocode answers decoded as the search service delivers
// them, every member of what they hold then read.
#include <cstddef>
#include <cstdint>

#include "fuzz/FuzzExchange.h"
#include "routing/ZVAddressCandidatesResponse.h"
#include "routing/ZVReverseGeocodeResponse.h"
#include "routing/ZVSuggestResponse.h"

namespace {

void readSuggestions(const ZVSuggestResponse& response) {
    for (const auto& suggestion : response.suggestions()) {
        suggestion->origin();
        suggestion->provider();
        suggestion->score();
        suggestion->reviewCount();
        suggestion->providerUrl();
        suggestion->menuUrl();
        suggestion->phone();
        suggestion->categories();
        suggestion->text();
        suggestion->magicKey();
        suggestion->rating();
        suggestion->url();
        suggestion->price();
    }
}

void readCandidates(const ZVAddressCandidatesResponse& response) {
    for (const auto& candidate : response.candidates()) {
        candidate->location();
        candidate->categories();
        candidate->reviewCount();
        candidate->provider();
        candidate->phone();
        candidate->rating();
        candidate->providerUrl();
        candidate->address();
        candidate->attributes();
        candidate->matchAddress();
        candidate->placeAddress();
        candidate->addressType();
        candidate->origin();
        candidate->score();
    }
}

void readAddress(const ZVReverseGeocodeResponse& response) {
    response.location();
    if (const auto& address = response.address()) {
        address->region();
        address->postal();
        address->matchAddress();
        address->locationName();
        address->address();
        address->countyCode();
        address->postalExtension();
        address->neighborhood();
        address->subregion();
        address->city();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    readSuggestions(*ZVBaseResponse::make<ZVSuggestResponse>(
        fuzzedExchange(data, size, "http://127.0.0.1/api/v1/suggest")));
    readCandidates(*ZVBaseResponse::make<ZVAddressCandidatesResponse>(
        fuzzedExchange(data, size, "http://127.0.0.1/api/v1/findAddressCandidates")));
    readAddress(*ZVBaseResponse::make<ZVReverseGeocodeResponse>(
        fuzzedExchange(data, size, "http://127.0.0.1/api/v1/reverseGeocode")));
    return 0;
}
