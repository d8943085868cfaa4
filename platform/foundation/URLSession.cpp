#include "platform/foundation/URLSession.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <future>
#include <iostream>
#include <string_view>

namespace {

constexpr int maximumRedirects = 16;
constexpr long cachedConnections = 16;
constexpr int idlePollMilliseconds = 1000;
// More than any service of the kit sends, and less than a server may use to exhaust memory.
constexpr std::size_t maximumHeaderBytes = 64 << 10;

NSURLErrorCode urlErrorCode(CURLcode result) {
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
        // The address's scheme is checked before a transfer starts, so here it is the reply that
        // speaks no HTTP curl accepts: another protocol, HTTP/0.9 or a garbled status line.
        case CURLE_UNSUPPORTED_PROTOCOL:
        case CURLE_WEIRD_SERVER_REPLY:
            return NSURLErrorBadServerResponse;
        case CURLE_BAD_CONTENT_ENCODING:
            return NSURLErrorCannotDecodeContentData;
        case CURLE_FILESIZE_EXCEEDED:
            return NSURLErrorDataLengthExceedsMaximum;
        case CURLE_PEER_FAILED_VERIFICATION:
            return NSURLErrorServerCertificateUntrusted;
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
            return NSURLErrorSecureConnectionFailed;
        default:
            return NSURLErrorUnknown;
    }
}

// An error of the URL-loading domain naming the address; `detail`, when given, says what the
// transport saw.
NSError urlError(NSURLErrorCode code, const URL& url, const std::string& detail = {}) {
    NSError::UserInfo userInfo = NSError::urlError(code).userInfo();
    userInfo.emplace(NSURLErrorFailingURLStringErrorKey, url.absoluteString());
    if (!detail.empty()) {
        userInfo.emplace(NSLocalizedFailureReasonErrorKey, detail);
    }
    return NSError(NSURLErrorDomain, code, std::move(userInfo));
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

std::string lowerCase(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

bool isLoadableScheme(const std::string& scheme) {
    const auto name = lowerCase(scheme);
    return name == "http" || name == "https";
}

bool isRedirectStatus(long status) {
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

struct Origin {
    std::string scheme;
    std::string host;
    std::string port;
    bool operator==(const Origin&) const = default;
};

// Scheme, host and port as curl reads the address, the port filled in from the scheme.
std::optional<Origin> originOf(const URL& address) {
    CURLU* parsed = curl_url();
    if (parsed == nullptr) {
        return std::nullopt;
    }
    std::optional<Origin> origin;
    if (curl_url_set(parsed, CURLUPART_URL, address.absoluteString().c_str(), 0) == CURLUE_OK) {
        Origin parts;
        bool complete = true;
        for (auto [part, text] : {std::pair{CURLUPART_SCHEME, &parts.scheme},
                                  std::pair{CURLUPART_HOST, &parts.host},
                                  std::pair{CURLUPART_PORT, &parts.port}}) {
            char* value = nullptr;
            if (curl_url_get(parsed, part, &value, CURLU_DEFAULT_PORT) != CURLUE_OK) {
                complete = false;
                break;
            }
            *text = lowerCase(value);
            curl_free(value);
        }
        if (complete) {
            origin = std::move(parts);
        }
    }
    curl_url_cleanup(parsed);
    return origin;
}

bool isSameOrigin(const URL& from, const URL& to) {
    auto fromOrigin = originOf(from);
    return fromOrigin && fromOrigin == originOf(to);
}

// A field that describes a request body, left out when a redirect drops the body.
bool describesBody(const std::string& name) {
    const auto lowered = lowerCase(name);
    return lowered == "content-length" || lowered == "content-type";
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

// One running exchange, owned by the network thread. A redirect that the session follows
// restarts it at the new address with a fresh easy handle (connections stay in the multi
// handle's cache).
struct URLSession::Transfer {
    Transfer(std::shared_ptr<URLSessionDataTask> task, std::size_t bodyLimit)
        : task(std::move(task)),
          address(this->task->originalRequest().url()),
          method(this->task->originalRequest().httpMethod()),
          body(this->task->originalRequest().httpBody()),
          bodyLimit(bodyLimit) {}
    ~Transfer() { release(); }
    Transfer(const Transfer&) = delete;
    Transfer& operator=(const Transfer&) = delete;

    bool configure();
    void release();
    // Moves on to a redirect's target with the method and body its status calls for.
    bool redirectTo(URL target, long status);
    bool receiveHeaderLine(std::string_view line);
    bool receiveBody(std::string_view bytes);
    DataTaskResult result(CURLcode outcome) const;

    std::shared_ptr<URLSessionDataTask> task;
    URL address;
    std::string method;
    std::optional<std::string> body;
    bool bodyDropped = false;
    int redirects = 0;
    bool tooManyRedirects = false;
    bool restartFailed = false;
    const std::size_t bodyLimit;
    bool bodyTooLarge = false;
    std::size_t headerBytes = 0;
    bool headersTooLarge = false;

    CURL* easy = nullptr;
    curl_slist* requestHeaders = nullptr;
    std::string requestBody;
    std::string responseBody;
    HTTPHeaderFields responseHeaders;
    std::string lastHeaderName;
    char errorText[CURL_ERROR_SIZE] = {};
};

void URLSession::Transfer::release() {
    if (easy != nullptr) {
        curl_easy_cleanup(easy);
        easy = nullptr;
    }
    curl_slist_free_all(requestHeaders);
    requestHeaders = nullptr;
}

bool URLSession::Transfer::configure() {
    const auto& request = task->originalRequest();
    easy = curl_easy_init();
    if (easy == nullptr) {
        return false;
    }
    curl_easy_setopt(easy, CURLOPT_PRIVATE, this);
    curl_easy_setopt(easy, CURLOPT_URL, address.absoluteString().c_str());
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_ACCEPT_ENCODING, "");
    curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, timeoutMilliseconds(request.timeoutInterval()));
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, errorText);
    // Returning less than it was given stops the transfer.
    curl_easy_setopt(
        easy, CURLOPT_WRITEFUNCTION, +[](char* bytes, size_t size, size_t count, void* transfer) {
            const bool kept = static_cast<Transfer*>(transfer)->receiveBody(
                std::string_view(bytes, size * count));
            return kept ? size * count : 0;
        });
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, this);
    curl_easy_setopt(
        easy, CURLOPT_HEADERFUNCTION, +[](char* bytes, size_t size, size_t count, void* transfer) {
            const bool kept = static_cast<Transfer*>(transfer)->receiveHeaderLine(
                std::string_view(bytes, size * count));
            return kept ? size * count : 0;
        });
    curl_easy_setopt(easy, CURLOPT_HEADERDATA, this);

    const bool sendsBody = body.has_value() && method != "HEAD";
    if (method == "HEAD") {
        curl_easy_setopt(easy, CURLOPT_NOBODY, 1L);
    } else {
        // An announced length over the limit fails before any of the body is read.
        curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(bodyLimit));
        if (method == "POST") {
            curl_easy_setopt(easy, CURLOPT_POST, 1L);
        } else if (method == "GET" && !sendsBody) {
            curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L);
        } else {
            curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST, method.c_str());
        }
    }
    if (sendsBody || method == "POST") {
        requestBody = body.value_or("");
        curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE,
                         static_cast<curl_off_t>(requestBody.size()));
        curl_easy_setopt(easy, CURLOPT_POSTFIELDS, requestBody.data());
    }

    for (const auto& [name, value] : request.allHTTPHeaderFields()) {
        if (bodyDropped && describesBody(name)) {
            continue;
        }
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

bool URLSession::Transfer::redirectTo(URL target, long status) {
    // As browsers do: a 303 turns into a GET, and so does a POST answered with 301 or 302.
    const bool becomesGet =
        (status == 303 && method != "HEAD") || ((status == 301 || status == 302) && method == "POST");
    if (becomesGet) {
        method = "GET";
        body.reset();
        bodyDropped = true;
    }
    release();
    address = std::move(target);
    ++redirects;
    responseBody.clear();
    responseHeaders.clear();
    lastHeaderName.clear();
    headerBytes = 0;
    errorText[0] = '\0';
    return configure();
}

bool URLSession::Transfer::receiveHeaderLine(std::string_view line) {
    headerBytes += line.size();
    if (headerBytes > maximumHeaderBytes) {
        headersTooLarge = true;
        return false;
    }
    if (line.starts_with("HTTP/")) {
        // A new reply begins (after an interim reply): only the last one counts.
        responseHeaders.clear();
        lastHeaderName.clear();
        return true;
    }
    if ((line.starts_with(" ") || line.starts_with("\t")) && !lastHeaderName.empty()) {
        responseHeaders[lastHeaderName] += " " + std::string(trimmed(line));
        return true;
    }
    auto colon = line.find(':');
    if (colon == std::string_view::npos) {
        return true;
    }
    auto name = std::string(trimmed(line.substr(0, colon)));
    auto value = std::string(trimmed(line.substr(colon + 1)));
    if (name.empty()) {
        return true;
    }
    auto [field, inserted] = responseHeaders.try_emplace(name, value);
    if (!inserted) {
        field->second += ", " + value;
    }
    lastHeaderName = name;
    return true;
}

bool URLSession::Transfer::receiveBody(std::string_view bytes) {
    if (bytes.size() > bodyLimit - responseBody.size()) {
        bodyTooLarge = true;
        responseBody.clear();
        responseBody.shrink_to_fit();
        return false;
    }
    responseBody.append(bytes);
    return true;
}

URLSession::DataTaskResult URLSession::Transfer::result(CURLcode outcome) const {
    const auto& requestURL = task->originalRequest().url();
    auto failure = [&](NSURLErrorCode code, const std::string& detail) {
        return DataTaskResult{std::nullopt, nullptr, urlError(code, requestURL, detail)};
    };
    if (bodyTooLarge || outcome == CURLE_FILESIZE_EXCEEDED) {
        return failure(NSURLErrorDataLengthExceedsMaximum,
                       "The reply's body is longer than " + std::to_string(bodyLimit) + " bytes.");
    }
    if (headersTooLarge) {
        return failure(NSURLErrorBadServerResponse, "The reply's header fields are longer than " +
                                                      std::to_string(maximumHeaderBytes) +
                                                      " bytes.");
    }
    if (restartFailed) {
        return failure(NSURLErrorUnknown, "The transfer could not follow its redirect.");
    }
    if (tooManyRedirects) {
        return failure(NSURLErrorHTTPTooManyRedirects, "More than " + std::to_string(maximumRedirects) +
                                                     " redirects.");
    }
    if (outcome != CURLE_OK) {
        auto detail = errorText[0] != '\0' ? std::string(errorText) : curl_easy_strerror(outcome);
        auto code = urlErrorCode(outcome);
        long sentBytes = 0;
        curl_easy_getinfo(easy, CURLINFO_REQUEST_SIZE, &sentBytes);
        // Once the request is out, curl runs out of room only for a header line too long to hold.
        if (outcome == CURLE_OUT_OF_MEMORY && sentBytes > 0) {
            code = NSURLErrorBadServerResponse;
        }
        return failure(code, detail);
    }
    long statusCode = 0;
    curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &statusCode);
    auto response = std::make_shared<const HTTPURLResponse>(
        redirects > 0 ? address : requestURL, static_cast<int>(statusCode), responseHeaders);
    return {responseBody, std::move(response), std::nullopt};
}

URLSession& URLSession::shared() {
    static auto* session = [] {
        auto* made = new URLSession();
        // Registered after the statics made so far, so it runs before they are destroyed.
        std::atexit([] { shared().stop(); });
        return made;
    }();
    return *session;
}

URLSession::URLSession()
    : callbackQueue_("URLSession.callbackQueue"),
      multi_(newMultiHandle()),
      networkThread_([this] { runNetworkThread(); }) {}

void URLSession::stop() {
    {
        std::lock_guard lock(commandsMutex_);
        stopped_ = true;
    }
    curl_multi_wakeup(multi_);
    networkThread_.join();
    // The completion running now ends; those queued behind it see the stop and do nothing.
    callbackQueue_.sync([] {});
}

std::shared_ptr<URLSessionDataTask> URLSession::dataTask(URLRequest request,
                                                         CompletionHandler completionHandler) {
    return std::make_shared<URLSessionDataTask>(URLSessionDataTask::SessionKey(), *this,
                                                nextTaskIdentifier_++, std::move(request),
                                                std::move(completionHandler));
}

URLSession::DataTaskResult URLSession::synchronousDataTask(URLRequest request) {
    if (callbackQueue_.isCurrent() || stopped_) {
        std::cerr << "URLSession: synchronousDataTask refused for "
                  << request.url().absoluteString()
                  << (stopped_ ? ": the session has stopped"
                               : ": called on the session's callback queue, where its completion "
                                 "must run")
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
    callbackQueue_.async([this, task = std::move(task), result = std::move(result)]() mutable {
        if (stopped_) {
            return;
        }
        task->complete(std::move(result.data), std::move(result.response), std::move(result.error));
    });
}

void URLSession::post(Command command) {
    {
        std::lock_guard lock(commandsMutex_);
        if (stopped_) {
            return;
        }
        commands_.push_back(std::move(command));
    }
    curl_multi_wakeup(multi_);
}

void URLSession::runNetworkThread() {
    while (!stopped_) {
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
    auto refuse = [&](NSURLErrorCode code, const std::string& detail) {
        if (task->claimCompletion()) {
            deliver(task, {std::nullopt, nullptr, urlError(code, request.url(), detail)});
        }
    };
    if (!isLoadableScheme(request.url().scheme())) {
        refuse(NSURLErrorUnsupportedURL, "Only http and https addresses are loaded.");
        return;
    }
    if (!isSendable(request)) {
        refuse(NSURLErrorBadURL, "The method or a header field cannot be sent as it is.");
        return;
    }
    auto transfer = std::make_unique<Transfer>(task, maximumResponseBodyLength_);
    if (!transfer->configure() || curl_multi_add_handle(multi_, transfer->easy) != CURLM_OK) {
        refuse(NSURLErrorUnknown, "The transfer could not start.");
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

bool URLSession::followRedirect(Transfer& transfer) {
    long status = 0;
    curl_easy_getinfo(transfer.easy, CURLINFO_RESPONSE_CODE, &status);
    char* location = nullptr;
    curl_easy_getinfo(transfer.easy, CURLINFO_REDIRECT_URL, &location);
    if (!isRedirectStatus(status) || location == nullptr) {
        return false;
    }
    auto target = URL::parse(location);
    if (!target || !isSameOrigin(transfer.address, *target)) {
        return false;  // answered with the redirect itself
    }
    if (transfer.redirects >= maximumRedirects) {
        transfer.tooManyRedirects = true;
        return false;
    }
    curl_multi_remove_handle(multi_, transfer.easy);
    if (!transfer.redirectTo(std::move(*target), status) ||
        curl_multi_add_handle(multi_, transfer.easy) != CURLM_OK) {
        transfer.restartFailed = true;
        return false;
    }
    return true;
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
        if (outcome == CURLE_OK && followRedirect(*transfer)) {
            continue;
        }
        auto task = transfer->task;
        if (task->claimCompletion()) {
            deliver(task, transfer->result(outcome));
        }
        dropTransfer(task->taskIdentifier());
    }
}
