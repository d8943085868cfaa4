#include "platform/foundation/NSError.h"

namespace {

std::string urlErrorDescription(NSURLErrorCode code) {
    switch (code) {
        case NSURLErrorUnknown:
            break;
        case NSURLErrorCancelled:
            return "cancelled";
        case NSURLErrorBadURL:
            return "unsupported URL";
        case NSURLErrorTimedOut:
            return "The request timed out.";
        case NSURLErrorCannotFindHost:
            return "A server with the specified hostname could not be found.";
        case NSURLErrorCannotConnectToHost:
            return "Could not connect to the server.";
        case NSURLErrorNetworkConnectionLost:
            return "The network connection was lost.";
        case NSURLErrorNotConnectedToInternet:
            return "The Internet connection appears to be offline.";
        case NSURLErrorUnsupportedURL:
            return "unsupported URL";
        case NSURLErrorHTTPTooManyRedirects:
            return "too many HTTP redirects";
        case NSURLErrorBadServerResponse:
            return "bad server response";
        case NSURLErrorCannotDecodeContentData:
            return "cannot decode content data";
        case NSURLErrorDataLengthExceedsMaximum:
            return "resource exceeds maximum size";
        case NSURLErrorSecureConnectionFailed:
            return "An SSL error has occurred and a secure connection to the server cannot be "
                   "made.";
        case NSURLErrorServerCertificateUntrusted:
            return "The certificate for this server is invalid.";
    }
    return "An unknown error occurred.";
}

}  // namespace

NSError::NSError(std::string domain, std::int64_t code, UserInfo userInfo)
    : domain_(std::move(domain)), code_(code), userInfo_(std::move(userInfo)) {}

NSError NSError::urlError(NSURLErrorCode code) {
    return NSError(NSURLErrorDomain, code,
                   {{NSLocalizedDescriptionKey, urlErrorDescription(code)}});
}

std::string NSError::localizedDescription() const {
    auto description = userInfo_.find(NSLocalizedDescriptionKey);
    if (description != userInfo_.end()) {
        return description->second;
    }
    return "The operation couldn\u2019t be completed. (" + domain_ + " error " +
           std::to_string(code_) + ".)";
}

std::optional<std::string> NSError::localizedFailureReason() const {
    auto reason = userInfo_.find(NSLocalizedFailureReasonErrorKey);
    if (reason == userInfo_.end()) {
        return std::nullopt;
    }
    return reason->second;
}
