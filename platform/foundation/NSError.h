#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>

inline const std::string NSLocalizedDescriptionKey = "NSLocalizedDescription";
inline const std::string NSLocalizedFailureReasonErrorKey = "NSLocalizedFailureReason";

inline const std::string NSURLErrorDomain = "NSURLErrorDomain";
inline const std::string NSCocoaErrorDomain = "NSCocoaErrorDomain";

// The URL-loading domain's codes that the kit meets.
enum NSURLErrorCode : std::int64_t {
    NSURLErrorUnknown = -1,
    NSURLErrorCancelled = -999,
    NSURLErrorBadURL = -1000,
    NSURLErrorTimedOut = -1001,
    NSURLErrorUnsupportedURL = -1002,
    NSURLErrorCannotFindHost = -1003,
    NSURLErrorCannotConnectToHost = -1004,
    NSURLErrorNetworkConnectionLost = -1005,
    NSURLErrorHTTPTooManyRedirects = -1007,
    NSURLErrorNotConnectedToInternet = -1009,
    NSURLErrorBadServerResponse = -1011,
    NSURLErrorCannotDecodeContentData = -1016,
    NSURLErrorDataLengthExceedsMaximum = -1103,
    NSURLErrorSecureConnectionFailed = -1200,
    NSURLErrorServerCertificateUntrusted = -1202,
};

// A failure as a value: a domain, a code and texts about it.
class NSError {
public:
    using UserInfo = std::map<std::string, std::string>;

    NSError(std::string domain, std::int64_t code, UserInfo userInfo = {});

    // An error of the URL-loading domain with the platform's description for its code.
    static NSError urlError(NSURLErrorCode code);

    const std::string& domain() const { return domain_; }
    std::int64_t code() const { return code_; }
    const UserInfo& userInfo() const { return userInfo_; }

    // The description under its key, else the platform's generic text naming domain and code.
    std::string localizedDescription() const;
    std::optional<std::string> localizedFailureReason() const;

    bool operator==(const NSError&) const = default;

private:
    std::string domain_;
    std::int64_t code_;
    UserInfo userInfo_;
};
