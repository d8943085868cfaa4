#pragma once

#include <condition_variable>
#include <cstddef>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/foundation/HTTPHeaderFields.h"

// One request as the stand-in received it.
struct LoopbackRequest {
    std::string method;
    // As sent, escapes kept; without the query.
    std::string path;
    // The text after "?" as sent; empty when there is none.
    std::string query;
    // The query's pairs, decoded.
    std::multimap<std::string, std::string> params;
    std::multimap<std::string, std::string, CaseInsensitiveLess> headers;
    std::string body;

    // The first value of a header (letter case ignored) or of a query pair.
    std::optional<std::string> header(const std::string& name) const;
    std::size_t headerCount(const std::string& name) const;
    std::optional<std::string> param(const std::string& name) const;
};

// What the stand-in answers.
struct LoopbackReply {
    int status = 200;
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;
    // Seconds to wait before answering; the wait ends early when the server stops.
    double delaySeconds = 0;
    // Announces the whole body but closes the connection after this many bytes of it.
    std::optional<std::size_t> closeAfterBodyBytes;
    // Sent exactly as given in place of a status line, fields and body; then the connection
    // closes.
    std::optional<std::string> rawBytes;

    static LoopbackReply text(std::string body, int status = 200);
    static LoopbackReply json(std::string body, int status = 200);
    static LoopbackReply empty(int status);
    static LoopbackReply raw(std::string bytes);
    LoopbackReply withHeader(std::string name, std::string value) const;
    LoopbackReply withDelay(double seconds) const;
    LoopbackReply withConnectionClosedAfter(std::size_t bodyBytes) const;
};

// An HTTP/1.1 server on 127.0.0.1 at a free port, for tests: scripted per method and path, it
// records every request exactly as it arrived (header values undecoded, empty ones kept).
// Unscripted paths answer 404 with an empty body. Each connection carries one exchange and has a
// thread of its own. It stops when destroyed, cutting delayed replies short.
class LoopbackServer {
public:
    using Handler = std::function<LoopbackReply(const LoopbackRequest&)>;

    LoopbackServer();
    ~LoopbackServer();
    LoopbackServer(const LoopbackServer&) = delete;
    LoopbackServer& operator=(const LoopbackServer&) = delete;

    // "http://127.0.0.1:PORT", without a trailing slash.
    std::string baseURL() const;
    int port() const { return port_; }

    // Scripts a method ("GET", "POST", ...) and an exact path; a later script replaces it.
    void handle(const std::string& method, const std::string& path, Handler handler);
    void respond(const std::string& method, const std::string& path, LoopbackReply reply);

    std::vector<LoopbackRequest> requests() const;
    std::vector<LoopbackRequest> requestsTo(const std::string& path) const;
    // Wait (real time) until at least `count` requests (to `path`) have arrived; false on the
    // timeout.
    bool waitForRequests(std::size_t count, double timeoutSeconds = 10.0) const;
    bool waitForRequestsTo(const std::string& path, std::size_t count,
                           double timeoutSeconds = 10.0) const;
    void clearRequests();

private:
    void acceptConnections();
    void serveConnection(int connection);
    void closeConnection(int connection);
    std::size_t countRequestsTo(const std::string& path) const;
    LoopbackReply answer(const LoopbackRequest& request);
    void waitBeforeAnswering(double seconds);

    int listener_ = -1;
    int wakeUpPipe_[2] = {-1, -1};
    int port_ = -1;
    std::thread acceptor_;

    mutable std::mutex mutex_;
    mutable std::condition_variable changed_;
    std::map<std::pair<std::string, std::string>, Handler> handlers_;
    std::vector<LoopbackRequest> requests_;
    std::set<int> openConnections_;
    std::size_t activeConnections_ = 0;
    bool stopping_ = false;
};
