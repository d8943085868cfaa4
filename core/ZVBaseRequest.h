#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/foundation/Date.h"
#include "platform/foundation/URL.h"
#include "platform/foundation/URLRequest.h"

// The root of every service request: its parameters, its send time and its retry budget. It
// turns itself into the GET form (the subclass's url() carries the query string) or the POST
// form (the parameters as a JSON body). A request is used by one thread at a time.
class ZVBaseRequest {
public:
    // Text, integer, Boolean and double values go into query strings; bodies may also hold
    // lists and maps.
    using Parameters = std::map<std::string, nlohmann::json>;

    ZVBaseRequest() = default;
    virtual ~ZVBaseRequest() = default;

    const std::optional<Parameters>& parameters() const { return parameters_; }
    void setParameters(std::optional<Parameters> parameters) {
        parameters_ = std::move(parameters);
    }

    // When the GET or the POST form was last built.
    const std::optional<Date>& timestamp() const { return timestamp_; }
    void setTimestamp(std::optional<Date> timestamp) { timestamp_ = timestamp; }

    // Whether the forms carry "Authorization" with the host's token (when one is set).
    virtual bool includeAccessToken() const { return false; }
    // The address with its query; GET subclasses rebuild their parameters on every reading.
    virtual std::optional<URL> url() { return std::nullopt; }
    virtual bool isValid() const { return true; }

    std::int64_t retryCount() const { return retryCount_; }
    void setRetryCount(std::int64_t count) { retryCount_ = count; }
    std::int64_t maxNumberOfRetries() const { return maxNumberOfRetries_; }
    void setMaxNumberOfRetries(std::int64_t limit) { maxNumberOfRetries_ = limit; }

    // The GET form: nothing when url() gives nothing; stamps the send time.
    virtual std::optional<URLRequest> request();
    // The GET form with the method DELETE.
    virtual std::optional<URLRequest> deleteRequest();
    // The POST form: the GET form's header and stamp, the method POST and the parameters as a
    // compact JSON body with "Content-Type" and "Content-Length" (no body when there are no
    // parameters or they cannot be written as JSON).
    virtual std::optional<URLRequest> postRequest();

    // "?k=v&k2=v2" from the parameters, nothing escaped; the empty text without parameters.
    std::string requestString();

    bool paramAdded() const { return paramAdded_; }
    void setParamAdded(bool added) { paramAdded_ = added; }
    // "?" before the first pair, "&" after; marks a pair as added.
    std::string joiner();

private:
    std::optional<Parameters> parameters_;
    std::optional<Date> timestamp_;
    std::int64_t retryCount_ = 0;
    std::int64_t maxNumberOfRetries_ = 3;
    bool paramAdded_ = false;
};
