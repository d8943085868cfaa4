#include "platform/foundation/URLSession.h"

#include <curl/curl.h>

#include <algorithm>
#include <cmath>
#include <future>
#include <iostream>
#include <string_view>

namespace {

constexpr long maximumRedirects = 16;
constexpr long cachedConnections = 16;
constexpr int idlePollMilliseconds = 1000;

// URL-loading codes that NSError.h does not name.
constexpr std::int64_t urlErrorUnknown = -1;
constexpr std::int64_t urlErrorUnsupportedURL = -1002;
constexpr std::int64_t urlErrorTooManyRedirects = -1007;
constexpr std::int64_t urlErrorBadServerResponse = -1011;
constexpr std::int64_t urlErrorCannotDecodeContentData = -1016;
constexpr std::int64_t urlErrorDataLengthExceedsMaximum = -1103;
constexpr std::int64_t urlErrorSecureConnectionFailed = -1200;
constexpr std::int64_t urlErrorServerCertificateUntrusted = -1202;

struct URLErrorKind {
    std::int64_t code;
    std::string description;
};

URLErrorKind urlErrorKind(std::int64_t code) {
    switch (code) {
        case NSURLErrorCancelled:
        case NSURLErrorBadURL:
        case NSURLErrorTimedOut:
        case NSURLErrorCannotFindHost:
        case NSURLErrorCannotConnectToHost:
        case NSURLErrorNetworkConnectionLost:
        case NSURLErrorNotConnectedToInternet: {
            auto known = NSError::urlError(static_cast<NSURLErrorCode>(code));
            return {code, known.localizedDescription()};
        }
        case urlErrorUnsupportedURL:
            return {code, "unsupported URL"};
        case urlErrorTooManyRedirects:
            return {code, "too many HTTP redirects"};
        case urlErrorBadServerResponse:
            return {code, "bad server response"};
        case urlErrorCannotDecodeContentData:
            return {code, "cannot decode content data"};
        case urlErrorDataLengthExceedsMaximum:
            return {code, "resource exceeds maximum size"};
        case urlErrorSecureConnectionFailed:
            return {code,
                    "An SSL error has occurred and a secure connection to the server cannot be "
                    "made."};
        case urlErrorServerCertificateUntrusted:
            return {code, "The certificate for this server is invalid."};
    }
    return {urlErrorUnknown, "An unknown error occurred."};
}

std::int64_t urlErrorCode(CURLcode result) {
    switch (result) {
        case CURLE_OPERATION_TIMEDOUT:
            return NSURLErrorTimedOut;
        case CURLE_COULDNT_RESOLVE_HOST:
        case CURLE_COULDNT_RESOLVE_PROXY:
            return NSURLErrorCannotFindHost;
        case CURLE_COULDNT_CONNECT:
            return NSURLErrorCannotConnectToHost;
        case CURLE_PARTIAL_FILE:
        case CURLE_GOT_NOTHING:
        case CURLE_SEND_ERROR:
        case CURLE_RECV_ERROR:
        case CURLE_HTTP2:
        case CURLE_HTTP2_STREAM:
            return NSURLErrorNetworkConnectionLost;
        case CURLE_URL_MALFORMAT:
            return NSURLErrorBadURL;
        case CURLE_UNSUPPORTED_PROTOCOL:
            return urlErrorUnsupportedURL;
        case CURLE_TOO_MANY_REDIRECTS:
            return urlErrorTooManyRedirects;
        case CURLE_WEIRD_SERVER_REPLY:
            return urlErrorBadServerResponse;
        case CURLE_BAD_CONTENT_ENCODING:
            return urlErrorCannotDecodeContentData;
        case CURLE_FILESIZE_EXCEEDED:
            return urlErrorDataLengthExceedsMaximum;
        case CURLE_PEER_FAILED_VERIFICATION:
            return urlErrorServerCertificateUntrusted;
        case CURLE_SSL_CONNECT_ERROR:
        case CURLE_SSL_CERTPROBLEM:
        case CURLE_SSL_CIPHER:
        case CURLE_SSL_CACERT_BADFILE:
        case CURLE_SSL_ENGINE_NOTFOUND:
        case CURLE_SSL_ENGINE_SETFAILED:
        case CURLE_SSL_ENGINE_INITFAILED:
        case CURLE_SSL_SHUTDOWN_FAILED:
        case CURLE_SSL_CRL_BADFILE:
        case CURLE_SSL_ISSUER_ERROR:
        case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
        case CURLE_SSL_INVALIDCERTSTATUS:
        case CURLE_SSL_CLIENTCERT:
            return urlErrorSecureConnectionFailed;
        default:
            return urlErrorUnknown;
    }
}

// An error of the URL-loading domain naming the address; `detail`, when given, says what the
// transport saw.
NSError urlError(std::int64_t code, const URL& url, const std::string& detail = {}) {
    auto kind = urlErrorKind(code);
    NSError::UserInfo userInfo = {{NSLocalizedDescriptionKey, kind.description},
                                  {NSURLErrorFailingURLStringErrorKey, url.absoluteString()}};
    if (!detail.empty()) {
        userInfo.emplace(NSLocalizedFailureReasonErrorKey, detail);
    }
    return NSError(NSURLErrorDomain, kind.code, std::move(userInfo));
}

bool isTokenCharacter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
           std::string_view("!#$%&'*+-.^_`|~").find(c) != std::string_view::npos;
}

bool isToken(std::string_view text) {
    return !text.empty() && std::all_of(text.begin(), text.end(), isTokenCharacter);
}

// A value may not end the header line early or smuggle another one in.
bool isSendableFieldValue(std::string_view value) {
    return value.find_first_of(std::string_view("\r\n\0", 3)) == std::string_view::npos;
}

bool isSendable(const URLRequest& request) {
    if (!isToken(request.httpMethod())) {
        return false;
    }
    for (const auto& [name, value] : request.allHTTPHeaderFields()) {
        if (!isToken(name) || !isSendableFieldValue(value)) {
            return false;
        }
    }
    return true;
}

long timeoutMilliseconds(double seconds) {
    if (!(seconds > 0) || !std::isfinite(seconds)) {
        seconds = URLRequest::defaultTimeoutInterval;
    }
    constexpr double longest = 2147483647.0;
    return static_cast<long>(std::clamp(std::ceil(seconds * 1000.0), 1.0, longest));
}

std::string_view trimmed(std::string_view text) {
    auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos) {
        return {};
    }
    auto last = text.find_last_not_of(" \t\r\n");
    return text.substr(first, last - first + 1);
}

CURLM* newMultiHandle() {
    curl_global_init(CURL_GLOBAL_DEFAULT);
    auto* multi = curl_multi_init();
    curl_multi_setopt(multi, CURLMOPT_MAXCONNECTS, cachedConnections);
    return multi;
}

}  // namespace

// One running exchange, owned by the network thread.
struct URLSession::Transfer {
    explicit Transfer(std::shared_ptr<URLSessionDataTask> task) : task(std::move(task)) {}
    ~Transfer() {
        if (easy != nullptr) {
            curl_easy_cleanup(easy);
        }
        curl_slist_free_all(requestHeaders);
    }
    Transfer(const Transfer&) = delete;
    Transfer& operator=(const Transfer&) = delete;

    bool configure();
    void receiveHeaderLine(std::string_view line);
    DataTaskResult result(CURLcode outcome) const;

    std::shared_ptr<URLSessionDataTask> task;
    CURL* easy = nullptr;
    curl_slist* requestHeaders = nullptr;
    std::string requestBody;
    std::string responseBody;
    HTTPHeaderFields responseHeaders;
    std::string lastHeaderName;
    char errorText[CURL_ERROR_SIZE] = {};
};

namespace {

size_t appendBody(char* bytes, size_t size, size_t count, void* transfer) {
    static_cast<std::string*>(transfer)->append(bytes, size * count);
    return size * count;
}

}  // namespace

bool URLSession::Transfer::configure() {
    const auto& request = task->originalRequest();
    easy = curl_easy_init();
    if (easy == nullptr) {
        return false;
    }
    curl_easy_setopt(easy, CURLOPT_PRIVATE, this);
    curl_easy_setopt(easy, CURLOPT_URL, request.url().absoluteString().c_str());
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(easy, CURLOPT_MAXREDIRS, maximumRedirects);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_ACCEPT_ENCODING, "");
    curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, timeoutMilliseconds(request.timeoutInterval()));
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, errorText);
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, appendBody);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, &responseBody);
    curl_easy_setopt(
        easy, CURLOPT_HEADERFUNCTION, +[](char* bytes, size_t size, size_t count, void* transfer) {
            static_cast<Transfer*>(transfer)->receiveHeaderLine(
                std::string_view(bytes, size * count));
            return size * count;
        });
    curl_easy_setopt(easy, CURLOPT_HEADERDATA, this);

    const auto& method = request.httpMethod();
    const bool sendsBody = request.httpBody().has_value() && method != "HEAD";
    if (method == "HEAD") {
        curl_easy_setopt(easy, CURLOPT_NOBODY, 1L);
    } else if (method == "POST") {
        curl_easy_setopt(easy, CURLOPT_POST, 1L);
    } else if (method == "GET" && !sendsBody) {
        curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L);
    } else {
        curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST, method.c_str());
    }
    if (sendsBody || method == "POST") {
        requestBody = request.httpBody().value_or("");
        curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE,
                         static_cast<curl_off_t>(requestBody.size()));
        curl_easy_setopt(easy, CURLOPT_POSTFIELDS, requestBody.data());
    }

    for (const auto& [name, value] : request.allHTTPHeaderFields()) {
        // "Name;" is curl's way of sending a field with an empty value.
        auto line = value.empty() ? name + ";" : name + ": " + value;
        requestHeaders = curl_slist_append(requestHeaders, line.c_str());
    }
    if (!request.valueForHTTPHeaderField("Expect")) {
        // No waiting for "100 Continue" before a large body.
        requestHeaders = curl_slist_append(requestHeaders, "Expect:");
    }
    curl_easy_setopt(easy, CURLOPT_HTTPHEADER, requestHeaders);
    return true;
}

void URLSession::Transfer::receiveHeaderLine(std::string_view line) {
    if (line.starts_with("HTTP/")) {
        // A new reply begins (after an interim reply or a redirect): only the last one counts.
        responseHeaders.clear();
        lastHeaderName.clear();
        return;
    }
    if ((line.starts_with(" ") || line.starts_with("\t")) && !lastHeaderName.empty()) {
        responseHeaders[lastHeaderName] += " " + std::string(trimmed(line));
        return;
    }
    auto colon = line.find(':');
    if (colon == std::string_view::npos) {
        return;
    }
    auto name = std::string(trimmed(line.substr(0, colon)));
    auto value = std::string(trimmed(line.substr(colon + 1)));
    if (name.empty()) {
        return;
    }
    auto [field, inserted] = responseHeaders.try_emplace(name, value);
    if (!inserted) {
        field->second += ", " + value;
    }
    lastHeaderName = name;
}

URLSession::DataTaskResult URLSession::Transfer::result(CURLcode outcome) const {
    const auto& requestURL = task->originalRequest().url();
    if (outcome != CURLE_OK) {
        auto detail = errorText[0] != '\0' ? std::string(errorText) : curl_easy_strerror(outcome);
        return {std::nullopt, nullptr, urlError(urlErrorCode(outcome), requestURL, detail)};
    }
    long statusCode = 0;
    curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &statusCode);
    long redirects = 0;
    curl_easy_getinfo(easy, CURLINFO_REDIRECT_COUNT, &redirects);
    auto responseURL = requestURL;
    char* effectiveURL = nullptr;
    if (redirects > 0 &&
        curl_easy_getinfo(easy, CURLINFO_EFFECTIVE_URL, &effectiveURL) == CURLE_OK &&
        effectiveURL != nullptr) {
        responseURL = URL::parse(effectiveURL).value_or(requestURL);
    }
    auto response = std::make_shared<const HTTPURLResponse>(
        std::move(responseURL), static_cast<int>(statusCode), responseHeaders);
    return {responseBody, std::move(response), std::nullopt};
}

URLSession& URLSession::shared() {
    static auto* session = new URLSession();
    return *session;
}

URLSession::URLSession()
    : callbackQueue_("URLSession.callbackQueue"),
      multi_(newMultiHandle()),
      networkThread_([this] { runNetworkThread(); }) {}

std::shared_ptr<URLSessionDataTask> URLSession::dataTask(URLRequest request,
                                                         CompletionHandler completionHandler) {
    return std::make_shared<URLSessionDataTask>(URLSessionDataTask::SessionKey(), *this,
                                                nextTaskIdentifier_++, std::move(request),
                                                std::move(completionHandler));
}

URLSession::DataTaskResult URLSession::synchronousDataTask(URLRequest request) {
    if (callbackQueue_.isCurrent()) {
        std::cerr << "URLSession: synchronousDataTask refused for "
                  << request.url().absoluteString()
                  << ": called on the session's callback queue, where its completion must run"
                  << std::endl;
        return {std::nullopt, nullptr, urlError(NSURLErrorCancelled, request.url())};
    }
    // Shared, so the completion may still be leaving set_value when the waiter returns.
    auto outcome = std::make_shared<std::promise<DataTaskResult>>();
    auto finished = outcome->get_future();
    dataTask(std::move(request), [outcome](auto data, auto response, auto error) {
        outcome->set_value({std::move(data), std::move(response), std::move(error)});
    })->resume();
    return finished.get();
}

void URLSession::start(std::shared_ptr<URLSessionDataTask> task) {
    post({Command::Kind::start, std::move(task)});
}

void URLSession::cancel(std::shared_ptr<URLSessionDataTask> task, bool wasRunning) {
    auto error = urlError(NSURLErrorCancelled, task->originalRequest().url());
    if (wasRunning) {
        post({Command::Kind::cancel, task});
    }
    deliver(std::move(task), {std::nullopt, nullptr, std::move(error)});
}

void URLSession::deliver(std::shared_ptr<URLSessionDataTask> task, DataTaskResult result) {
    callbackQueue_.async([task = std::move(task), result = std::move(result)]() mutable {
        task->complete(std::move(result.data), std::move(result.response), std::move(result.error));
    });
}

void URLSession::post(Command command) {
    {
        std::lock_guard lock(commandsMutex_);
        commands_.push_back(std::move(command));
    }
    curl_multi_wakeup(multi_);
}

void URLSession::runNetworkThread() {
    for (;;) {
        takeCommands();
        int running = 0;
        curl_multi_perform(multi_, &running);
        finishDoneTransfers();
        curl_multi_poll(multi_, nullptr, 0, idlePollMilliseconds, nullptr);
    }
}

void URLSession::takeCommands() {
    std::deque<Command> commands;
    {
        std::lock_guard lock(commandsMutex_);
        commands.swap(commands_);
    }
    for (auto& command : commands) {
        if (command.kind == Command::Kind::start) {
            startTransfer(command.task);
        } else {
            dropTransfer(command.task->taskIdentifier());
        }
    }
}

void URLSession::startTransfer(const std::shared_ptr<URLSessionDataTask>& task) {
    if (task->isCompletionClaimed()) {
        return;  // cancelled before the network thread saw it
    }
    const auto& request = task->originalRequest();
    if (!isSendable(request)) {
        if (task->claimCompletion()) {
            deliver(task, {std::nullopt, nullptr,
                           urlError(NSURLErrorBadURL, request.url(),
                                    "The method or a header field cannot be sent as it is.")});
        }
        return;
    }
    auto transfer = std::make_unique<Transfer>(task);
    if (!transfer->configure() || curl_multi_add_handle(multi_, transfer->easy) != CURLM_OK) {
        if (task->claimCompletion()) {
            deliver(task,
                    {std::nullopt, nullptr,
                     urlError(urlErrorUnknown, request.url(), "The transfer could not start.")});
        }
        return;
    }
    transfers_.emplace(task->taskIdentifier(), std::move(transfer));
}

void URLSession::dropTransfer(std::int64_t taskIdentifier) {
    auto found = transfers_.find(taskIdentifier);
    if (found == transfers_.end()) {
        return;
    }
    curl_multi_remove_handle(multi_, found->second->easy);
    transfers_.erase(found);
}

void URLSession::finishDoneTransfers() {
    int queued = 0;
    while (CURLMsg* message = curl_multi_info_read(multi_, &queued)) {
        if (message->msg != CURLMSG_DONE) {
            continue;
        }
        Transfer* transfer = nullptr;
        curl_easy_getinfo(message->easy_handle, CURLINFO_PRIVATE, &transfer);
        auto outcome = message->data.result;
        auto task = transfer->task;
        if (task->claimCompletion()) {
            deliver(task, transfer->result(outcome));
        }
        dropTransfer(task->taskIdentifier());
    }
}
