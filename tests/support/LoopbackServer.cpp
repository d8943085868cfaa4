#include "tests/support/LoopbackServer.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <stdexcept>
#include <string_view>
#include <system_error>

#include "tests/support/LoopbackSocket.h"

namespace {

constexpr std::size_t maximumHeadBytes = 1 << 20;
constexpr int listenBacklog = 512;
// A client that connects and then says nothing is dropped after this long.
constexpr int idleConnectionSeconds = 30;

bool equalsIgnoringCase(std::string_view left, std::string_view right) {
    constexpr CaseInsensitiveLess less;
    return !less(left, right) && !less(right, left);
}

std::string_view trimmed(std::string_view text) {
    auto first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) {
        return {};
    }
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

int hexValue(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

// A query component decoded as forms write it: escapes, and "+" for a space.
std::string decodedQueryComponent(std::string_view text) {
    std::string decoded;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '+') {
            decoded.push_back(' ');
        } else if (text[i] == '%' && i + 2 < text.size() && hexValue(text[i + 1]) >= 0 &&
                   hexValue(text[i + 2]) >= 0) {
            decoded.push_back(
                static_cast<char>(hexValue(text[i + 1]) * 16 + hexValue(text[i + 2])));
            i += 2;
        } else {
            decoded.push_back(text[i]);
        }
    }
    return decoded;
}

std::multimap<std::string, std::string> queryParams(std::string_view query) {
    std::multimap<std::string, std::string> params;
    while (!query.empty()) {
        auto pair = query.substr(0, query.find('&'));
        query.remove_prefix(std::min(query.size(), pair.size() + 1));
        if (pair.empty()) {
            continue;
        }
        auto equals = pair.find('=');
        auto value =
            equals == std::string_view::npos ? std::string_view() : pair.substr(equals + 1);
        params.emplace(decodedQueryComponent(pair.substr(0, equals)), decodedQueryComponent(value));
    }
    return params;
}

bool sendAll(int connection, std::string_view bytes) {
    while (!bytes.empty()) {
        auto sent = ::send(connection, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        if (sent < 0 && errno == EINTR) {
            continue;
        }
        if (sent <= 0) {
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(sent));
    }
    return true;
}

// Bytes from a connection, with what arrived beyond the last read kept for the next.
struct Incoming {
    int connection;
    std::string buffer;

    bool receiveMore() {
        char chunk[16384];
        for (;;) {
            auto received = ::recv(connection, chunk, sizeof chunk, 0);
            if (received < 0 && errno == EINTR) {
                continue;
            }
            if (received <= 0) {
                return false;
            }
            buffer.append(chunk, static_cast<std::size_t>(received));
            return true;
        }
    }

    std::optional<std::string> takeThrough(std::string_view terminator, std::size_t limit) {
        for (;;) {
            auto end = buffer.find(terminator);
            if (end != std::string::npos) {
                auto taken = buffer.substr(0, end + terminator.size());
                buffer.erase(0, end + terminator.size());
                return taken;
            }
            if (buffer.size() > limit || !receiveMore()) {
                return std::nullopt;
            }
        }
    }

    std::optional<std::string> take(std::size_t count) {
        while (buffer.size() < count) {
            if (!receiveMore()) {
                return std::nullopt;
            }
        }
        auto taken = buffer.substr(0, count);
        buffer.erase(0, count);
        return taken;
    }
};

// The request line and header fields; nothing when they are not HTTP/1.x.
std::optional<LoopbackRequest> parseHead(std::string_view head) {
    auto lineEnd = head.find("\r\n");
    auto requestLine = head.substr(0, lineEnd);
    auto firstSpace = requestLine.find(' ');
    auto lastSpace = requestLine.rfind(' ');
    if (firstSpace == std::string_view::npos || firstSpace == lastSpace ||
        !requestLine.substr(lastSpace + 1).starts_with("HTTP/1.")) {
        return std::nullopt;
    }
    LoopbackRequest request;
    request.method = std::string(requestLine.substr(0, firstSpace));
    auto target = requestLine.substr(firstSpace + 1, lastSpace - firstSpace - 1);
    auto question = target.find('?');
    request.path = std::string(target.substr(0, question));
    if (question != std::string_view::npos) {
        request.query = std::string(target.substr(question + 1));
        request.params = queryParams(request.query);
    }

    auto fields = head.substr(lineEnd + 2);
    while (!fields.empty()) {
        auto line = fields.substr(0, fields.find("\r\n"));
        fields.remove_prefix(std::min(fields.size(), line.size() + 2));
        if (line.empty()) {
            continue;
        }
        auto colon = line.find(':');
        if (colon == std::string_view::npos || colon == 0) {
            return std::nullopt;
        }
        request.headers.emplace(std::string(line.substr(0, colon)),
                                std::string(trimmed(line.substr(colon + 1))));
    }
    return request;
}

std::optional<std::string> readChunkedBody(Incoming& incoming) {
    std::string body;
    for (;;) {
        auto sizeLine = incoming.takeThrough("\r\n", maximumHeadBytes);
        if (!sizeLine) {
            return std::nullopt;
        }
        std::size_t size = 0;
        for (char c : sizeLine->substr(0, sizeLine->find_first_of(";\r"))) {
            if (hexValue(c) < 0) {
                return std::nullopt;
            }
            size = size * 16 + static_cast<std::size_t>(hexValue(c));
        }
        if (size == 0) {
            // Trailer fields, if any, end with an empty line.
            while (auto trailer = incoming.takeThrough("\r\n", maximumHeadBytes)) {
                if (*trailer == "\r\n") {
                    return body;
                }
            }
            return std::nullopt;
        }
        auto chunk = incoming.take(size + 2);
        if (!chunk) {
            return std::nullopt;
        }
        body.append(*chunk, 0, size);
    }
}

std::optional<std::string> readBody(Incoming& incoming, const LoopbackRequest& request) {
    auto encoding = request.header("Transfer-Encoding");
    auto length = request.header("Content-Length");
    bool expectsBody =
        (encoding && equalsIgnoringCase(*encoding, "chunked")) || (length && *length != "0");
    auto expectation = request.header("Expect");
    if (expectsBody && expectation && equalsIgnoringCase(*expectation, "100-continue")) {
        sendAll(incoming.connection, "HTTP/1.1 100 Continue\r\n\r\n");
    }
    if (encoding && equalsIgnoringCase(*encoding, "chunked")) {
        return readChunkedBody(incoming);
    }
    if (!length) {
        return std::string();
    }
    std::size_t size = 0;
    for (char c : *length) {
        if (c < '0' || c > '9') {
            return std::nullopt;
        }
        size = size * 10 + static_cast<std::size_t>(c - '0');
    }
    return incoming.take(size);
}

std::string reasonPhrase(int status) {
    static const std::map<int, std::string> phrases = {
        {100, "Continue"},
        {200, "OK"},
        {201, "Created"},
        {202, "Accepted"},
        {204, "No Content"},
        {301, "Moved Permanently"},
        {302, "Found"},
        {303, "See Other"},
        {304, "Not Modified"},
        {307, "Temporary Redirect"},
        {308, "Permanent Redirect"},
        {400, "Bad Request"},
        {401, "Unauthorized"},
        {403, "Forbidden"},
        {404, "Not Found"},
        {405, "Method Not Allowed"},
        {408, "Request Timeout"},
        {409, "Conflict"},
        {413, "Content Too Large"},
        {417, "Expectation Failed"},
        {429, "Too Many Requests"},
        {500, "Internal Server Error"},
        {502, "Bad Gateway"},
        {503, "Service Unavailable"},
        {504, "Gateway Timeout"},
    };
    auto phrase = phrases.find(status);
    return phrase != phrases.end() ? phrase->second : "Status";
}

bool statusHasBody(int status) {
    return status >= 200 && status != 204 && status != 304;
}

void sendReply(int connection, const LoopbackReply& reply, const std::string& method) {
    if (reply.rawBytes) {
        sendAll(connection, *reply.rawBytes);
        return;
    }
    std::string head =
        "HTTP/1.1 " + std::to_string(reply.status) + " " + reasonPhrase(reply.status) + "\r\n";
    bool lengthGiven = false;
    for (const auto& [name, value] : reply.headers) {
        head += name + ": " + value + "\r\n";
        lengthGiven = lengthGiven || equalsIgnoringCase(name, "Content-Length");
    }
    const bool hasBody = statusHasBody(reply.status);
    if (hasBody && !lengthGiven) {
        head += "Content-Length: " + std::to_string(reply.body.size()) + "\r\n";
    }
    head += "Connection: close\r\n\r\n";
    if (!sendAll(connection, head) || !hasBody || method == "HEAD") {
        return;
    }
    auto sent = std::min(reply.body.size(), reply.closeAfterBodyBytes.value_or(reply.body.size()));
    sendAll(connection, std::string_view(reply.body).substr(0, sent));
}

template <typename Map>
std::optional<std::string> firstValue(const Map& map, const std::string& key) {
    auto found = map.find(key);
    if (found == map.end()) {
        return std::nullopt;
    }
    return found->second;
}

}  // namespace

std::optional<std::string> LoopbackRequest::header(const std::string& name) const {
    return firstValue(headers, name);
}

std::size_t LoopbackRequest::headerCount(const std::string& name) const {
    return headers.count(name);
}

std::optional<std::string> LoopbackRequest::param(const std::string& name) const {
    return firstValue(params, name);
}

LoopbackReply LoopbackReply::text(std::string body, int status) {
    LoopbackReply reply;
    reply.status = status;
    reply.body = std::move(body);
    return reply.withHeader("Content-Type", "text/plain");
}

LoopbackReply LoopbackReply::json(std::string body, int status) {
    LoopbackReply reply;
    reply.status = status;
    reply.body = std::move(body);
    return reply.withHeader("Content-Type", "application/json");
}

LoopbackReply LoopbackReply::empty(int status) {
    LoopbackReply reply;
    reply.status = status;
    return reply;
}

LoopbackReply LoopbackReply::raw(std::string bytes) {
    LoopbackReply reply;
    reply.rawBytes = std::move(bytes);
    return reply;
}

LoopbackReply LoopbackReply::withHeader(std::string name, std::string value) const {
    auto reply = *this;
    reply.headers.emplace_back(std::move(name), std::move(value));
    return reply;
}

LoopbackReply LoopbackReply::withDelay(double seconds) const {
    auto reply = *this;
    reply.delaySeconds = seconds;
    return reply;
}

LoopbackReply LoopbackReply::withConnectionClosedAfter(std::size_t bodyBytes) const {
    auto reply = *this;
    reply.closeAfterBodyBytes = bodyBytes;
    return reply;
}

LoopbackServer::LoopbackServer() {
    listener_ = openLoopbackSocket(port_, listenBacklog);
    if (listener_ < 0 || ::pipe2(wakeUpPipe_, O_CLOEXEC) != 0) {
        throw std::runtime_error("LoopbackServer: cannot listen on 127.0.0.1");
    }
    acceptor_ = std::thread([this] { acceptConnections(); });
}

LoopbackServer::~LoopbackServer() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
        for (int connection : openConnections_) {
            ::shutdown(connection, SHUT_RDWR);
        }
    }
    changed_.notify_all();
    [[maybe_unused]] auto written = ::write(wakeUpPipe_[1], "x", 1);
    acceptor_.join();
    {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [this] { return activeConnections_ == 0; });
    }
    ::close(listener_);
    ::close(wakeUpPipe_[0]);
    ::close(wakeUpPipe_[1]);
}

std::string LoopbackServer::baseURL() const {
    return "http://127.0.0.1:" + std::to_string(port_);
}

void LoopbackServer::handle(const std::string& method, const std::string& path, Handler handler) {
    std::lock_guard lock(mutex_);
    handlers_[{method, path}] = std::move(handler);
}

void LoopbackServer::respond(const std::string& method, const std::string& path,
                             LoopbackReply reply) {
    handle(method, path, [reply = std::move(reply)](const LoopbackRequest&) { return reply; });
}

std::vector<LoopbackRequest> LoopbackServer::requests() const {
    std::lock_guard lock(mutex_);
    return requests_;
}

std::vector<LoopbackRequest> LoopbackServer::requestsTo(const std::string& path) const {
    std::lock_guard lock(mutex_);
    std::vector<LoopbackRequest> matching;
    std::copy_if(requests_.begin(), requests_.end(), std::back_inserter(matching),
                 [&path](const LoopbackRequest& request) { return request.path == path; });
    return matching;
}

bool LoopbackServer::waitForRequests(std::size_t count, double timeoutSeconds) const {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, std::chrono::duration<double>(timeoutSeconds),
                             [&] { return requests_.size() >= count; });
}

bool LoopbackServer::waitForRequestsTo(const std::string& path, std::size_t count,
                                       double timeoutSeconds) const {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, std::chrono::duration<double>(timeoutSeconds),
                             [&] { return countRequestsTo(path) >= count; });
}

std::size_t LoopbackServer::countRequestsTo(const std::string& path) const {
    return static_cast<std::size_t>(
        std::count_if(requests_.begin(), requests_.end(),
                      [&path](const LoopbackRequest& request) { return request.path == path; }));
}

void LoopbackServer::clearRequests() {
    std::lock_guard lock(mutex_);
    requests_.clear();
}

void LoopbackServer::acceptConnections() {
    for (;;) {
        pollfd watched[2] = {{listener_, POLLIN, 0}, {wakeUpPipe_[0], POLLIN, 0}};
        if (::poll(watched, 2, -1) < 0) {
            if (errno == EINTR) {
                continue;
            }
            return;
        }
        if (watched[1].revents != 0) {
            return;
        }
        int connection = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
        if (connection < 0) {
            continue;
        }
        timeval idle{idleConnectionSeconds, 0};
        ::setsockopt(connection, SOL_SOCKET, SO_RCVTIMEO, &idle, sizeof idle);
        {
            std::lock_guard lock(mutex_);
            if (stopping_) {
                ::close(connection);
                return;
            }
            openConnections_.insert(connection);
            ++activeConnections_;
        }
        try {
            // The destructor waits for every connection's thread to finish with this object.
            std::thread([this, connection] { serveConnection(connection); }).detach();
        } catch (const std::system_error&) {
            closeConnection(connection);
        }
    }
}

void LoopbackServer::serveConnection(int connection) {
    Incoming incoming{connection, {}};
    auto head = incoming.takeThrough("\r\n\r\n", maximumHeadBytes);
    auto request = head ? parseHead(*head) : std::nullopt;
    std::optional<std::string> body;
    if (request) {
        body = readBody(incoming, *request);
    }
    if (request && body) {
        request->body = std::move(*body);
        sendReply(connection, answer(*request), request->method);
    } else if (head) {
        sendReply(connection, LoopbackReply::empty(400), "");
    }
    ::shutdown(connection, SHUT_WR);
    closeConnection(connection);
}

void LoopbackServer::closeConnection(int connection) {
    std::lock_guard lock(mutex_);
    // Closed under the lock, so that stopping never shuts a number that was reused meanwhile.
    ::close(connection);
    openConnections_.erase(connection);
    --activeConnections_;
    changed_.notify_all();
}

LoopbackReply LoopbackServer::answer(const LoopbackRequest& request) {
    Handler handler;
    {
        std::lock_guard lock(mutex_);
        requests_.push_back(request);
        auto scripted = handlers_.find({request.method, request.path});
        if (scripted == handlers_.end() && request.method == "HEAD") {
            scripted = handlers_.find({"GET", request.path});
        }
        if (scripted != handlers_.end()) {
            handler = scripted->second;
        }
    }
    changed_.notify_all();
    auto reply = handler ? handler(request) : LoopbackReply::empty(404);
    waitBeforeAnswering(reply.delaySeconds);
    return reply;
}

void LoopbackServer::waitBeforeAnswering(double seconds) {
    if (seconds <= 0) {
        return;
    }
    std::unique_lock lock(mutex_);
    changed_.wait_for(lock, std::chrono::duration<double>(seconds), [this] { return stopping_; });
}
