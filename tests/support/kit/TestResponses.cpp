#include "tests/support/kit/TestResponses.h"

#include "core/ZVConfiguration.h"

void TestResponse::processErrors() {
    hookOrder.push_back("processErrors");
    ZVBaseResponse::processErrors();
}

void TestResponse::processResponse() {
    hookOrder.push_back("processResponse");
    errorSeenByProcessResponse = error();
}

void TestResponse::processTracking() {
    hookOrder.push_back("processTracking");
    errorSeenByProcessTracking = error();
    ZVBaseResponse::processTracking();
}

std::optional<URL> TestRootRequest::url() {
    auto configuration = ZVConfiguration::cachedResponse();
    if (!configuration) {
        return std::nullopt;
    }
    auto root = configuration->zelvanoNavigationRootURL();
    if (!root) {
        return std::nullopt;
    }
    setParameters(Parameters{{"label", label_}});
    return URL::parse(*root + "/test" + requestString());
}

std::optional<URL> FixedAddressRequest::url() {
    return address_ ? URL::parse(*address_) : std::nullopt;
}
