#include <dirent.h>
#include <sys/wait.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/foundation/RunLoop.h"
#include "platform/foundation/URLSession.h"
#include "tests/support/LoopbackServer.h"

namespace {

// A long delay that the server cuts short when it stops at the end of the test.
constexpr double untilServerStops = 60.0;

struct Completion {
    URLSession::DataTaskResult result;
    bool onCallbackQueue = false;
    bool onMainThread = true;
    std::optional<URLSessionDataTask::State> stateInside;
};

// Records every call of a completion handler; the handler may outlive the recorder.
class CompletionRecorder {
public:
    URLSession::CompletionHandler handler() {
        return [shared = shared_](auto data, auto response, auto error) {
            Completion completion{{std::move(data), std::move(response), std::move(error)},
                                  URLSession::shared().callbackQueue().isCurrent(),
                                  RunLoop::isMainThread(),
                                  std::nullopt};
            std::lock_guard lock(shared->mutex);
            if (auto task = shared->task.lock()) {
                completion.stateInside = task->state();
            }
            shared->calls.push_back(std::move(completion));
            shared->called.notify_all();
        };
    }

    std::shared_ptr<URLSessionDataTask> start(URLRequest request) {
        auto task = makeTask(std::move(request));
        task->resume();
        return task;
    }

    std::shared_ptr<URLSessionDataTask> makeTask(URLRequest request) {
        auto task = URLSession::shared().dataTask(std::move(request), handler());
        std::lock_guard lock(shared_->mutex);
        shared_->task = task;
        return task;
    }

    // The first call, after waiting for it (real time).
    std::optional<Completion> wait(double timeoutSeconds = 10.0) {
        std::unique_lock lock(shared_->mutex);
        if (!shared_->called.wait_for(lock, std::chrono::duration<double>(timeoutSeconds),
                                      [this] { return !shared_->calls.empty(); })) {
            return std::nullopt;
        }
        return shared_->calls.front();
    }

    // Counted after everything already queued on the callback queue has run.
    std::size_t calls() {
        URLSession::shared().callbackQueue().sync([] {});
        std::lock_guard lock(shared_->mutex);
        return shared_->calls.size();
    }

private:
    struct Shared {
        std::mutex mutex;
        std::condition_variable called;
        std::vector<Completion> calls;
        std::weak_ptr<URLSessionDataTask> task;
    };
    std::shared_ptr<Shared> shared_ = std::make_shared<Shared>();
};

class URLSessionTest : public ::testing::Test {
protected:
    URLRequest requestTo(const std::string& path) const {
        return URLRequest(*URL::parse(server.baseURL() + path));
    }

    LoopbackServer server;
};

std::string closedPortURL() {
    LoopbackServer gone;
    return gone.baseURL() + "/nobody";
}

void expectTransportFailure(const Completion& completion, std::int64_t code) {
    ASSERT_TRUE(completion.result.error.has_value());
    EXPECT_EQ(completion.result.error->domain(), NSURLErrorDomain);
    EXPECT_EQ(completion.result.error->code(), code);
    EXPECT_FALSE(completion.result.data.has_value());
    EXPECT_EQ(completion.result.response, nullptr);
}

TEST_F(URLSessionTest, CompletesOnTheCallbackQueueWithStatusHeadersAndBody) {
    server.respond("GET", "/hello", LoopbackReply::text("hi there").withHeader("X-Reply", "one"));
    CompletionRecorder recorder;
    auto task = recorder.makeTask(requestTo("/hello?a=1"));
    EXPECT_EQ(task->state(), URLSessionDataTask::State::suspended);
    task->resume();
    EXPECT_NE(task->state(), URLSessionDataTask::State::suspended);

    auto completion = recorder.wait();
    ASSERT_TRUE(completion);
    EXPECT_TRUE(completion->onCallbackQueue);
    EXPECT_FALSE(completion->onMainThread);
    EXPECT_EQ(completion->stateInside, URLSessionDataTask::State::completed);
    EXPECT_FALSE(completion->result.error);
    EXPECT_EQ(completion->result.data, "hi there");
    ASSERT_NE(completion->result.response, nullptr);
    EXPECT_EQ(completion->result.response->statusCode(), 200);
    EXPECT_EQ(completion->result.response->url(), task->originalRequest().url());
    EXPECT_EQ(completion->result.response->valueForHTTPHeaderField("x-reply"), "one");
    EXPECT_EQ(recorder.calls(), 1u);

    auto received = server.requestsTo("/hello");
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].method, "GET");
    EXPECT_EQ(received[0].query, "a=1");
    EXPECT_NE(URLSession::shared().dataTask(requestTo("/"), nullptr)->taskIdentifier(),
              task->taskIdentifier());
}

enum class CancelMoment { beforeResume, rightAfterResume, whileTheServerHoldsTheReply };

class URLSessionCancel : public URLSessionTest,
                         public ::testing::WithParamInterface<CancelMoment> {};

TEST_P(URLSessionCancel, EndsTheTaskOnceWithCancelledAndNoBodyOrResponse) {
    server.respond("GET", "/slow", LoopbackReply::text("late").withDelay(untilServerStops));
    CompletionRecorder recorder;
    auto task = recorder.makeTask(requestTo("/slow"));
    switch (GetParam()) {
        case CancelMoment::beforeResume:
            task->cancel();
            task->resume();
            break;
        case CancelMoment::rightAfterResume:
            task->resume();
            task->cancel();
            break;
        case CancelMoment::whileTheServerHoldsTheReply:
            task->resume();
            ASSERT_TRUE(server.waitForRequestsTo("/slow", 1));
            task->cancel();
            break;
    }
    task->cancel();

    auto completion = recorder.wait();
    ASSERT_TRUE(completion);
    expectTransportFailure(*completion, NSURLErrorCancelled);
    EXPECT_EQ(completion->stateInside, URLSessionDataTask::State::completed);
    EXPECT_EQ(recorder.calls(), 1u);
    if (GetParam() == CancelMoment::beforeResume) {
        EXPECT_TRUE(server.requests().empty());
    }
}

INSTANTIATE_TEST_SUITE_P(Moments, URLSessionCancel,
                         ::testing::Values(CancelMoment::beforeResume,
                                           CancelMoment::rightAfterResume,
                                           CancelMoment::whileTheServerHoldsTheReply));

TEST_F(URLSessionTest, AReplyWithoutBytesGivesAnEmptyBodyNotAMissingOne) {
    for (int status : {404, 204, 200}) {
        server.respond("GET", "/empty", LoopbackReply::empty(status));
        CompletionRecorder recorder;
        recorder.start(requestTo("/empty"));
        auto completion = recorder.wait();
        ASSERT_TRUE(completion) << status;
        EXPECT_FALSE(completion->result.error) << status;
        EXPECT_EQ(completion->result.data, std::optional<std::string>("")) << status;
        ASSERT_NE(completion->result.response, nullptr) << status;
        EXPECT_EQ(completion->result.response->statusCode(), status);
    }
}

TEST_F(URLSessionTest, UnscriptedPathsOfTheStandInAnswer404WithAnEmptyBody) {
    CompletionRecorder recorder;
    recorder.start(requestTo("/nothing/here"));
    auto completion = recorder.wait();
    ASSERT_TRUE(completion);
    ASSERT_NE(completion->result.response, nullptr);
    EXPECT_EQ(completion->result.response->statusCode(), 404);
    EXPECT_EQ(completion->result.data, std::optional<std::string>(""));
}

TEST_F(URLSessionTest, TheRequestsTimeoutIntervalBoundsTheExchange) {
    server.respond("GET", "/slow", LoopbackReply::text("late").withDelay(untilServerStops));
    auto request = requestTo("/slow");
    request.setTimeoutInterval(0.2);
    CompletionRecorder recorder;
    recorder.start(request);
    auto completion = recorder.wait(30.0);
    ASSERT_TRUE(completion);
    expectTransportFailure(*completion, NSURLErrorTimedOut);
    EXPECT_EQ(completion->result.error->userInfo().at(NSURLErrorFailingURLStringErrorKey),
              request.url().absoluteString());
}

TEST_F(URLSessionTest, HeaderFieldsGoOutOnceWithTheirLastValue) {
    auto request = requestTo("/headers");
    request.setValue("first", "X-Token");
    request.setValue("second", "x-token");
    request.setValue("gone", "X-Removed");
    request.setValue(std::nullopt, "x-removed");
    request.setValue("", "X-Empty");
    request.setValue("kit-token-123", "Authorization");
    CompletionRecorder recorder;
    recorder.start(request);
    ASSERT_TRUE(recorder.wait());

    auto received = server.requestsTo("/headers");
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].headerCount("X-Token"), 1u);
    EXPECT_EQ(received[0].header("X-Token"), "second");
    EXPECT_EQ(received[0].headerCount("X-Removed"), 0u);
    EXPECT_EQ(received[0].header("X-Empty"), "");
    EXPECT_EQ(received[0].header("Authorization"), "kit-token-123");
}

struct BodyCase {
    std::string method;
    std::string body;
};

class URLSessionBody : public URLSessionTest, public ::testing::WithParamInterface<BodyCase> {};

TEST_P(URLSessionBody, ArrivesIntactWithTheMethodAndContentType) {
    const auto& [method, body] = GetParam();
    server.respond(method, "/upload", LoopbackReply::empty(201));
    auto request = requestTo("/upload");
    request.setHTTPMethod(method);
    request.setHTTPBody(body);
    request.setValue("application/octet-stream", "Content-Type");
    CompletionRecorder recorder;
    recorder.start(request);
    auto completion = recorder.wait(30.0);
    ASSERT_TRUE(completion);
    ASSERT_NE(completion->result.response, nullptr);
    EXPECT_EQ(completion->result.response->statusCode(), 201);

    auto received = server.requestsTo("/upload");
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].method, method);
    EXPECT_EQ(received[0].body.size(), body.size());
    EXPECT_TRUE(received[0].body == body);
    EXPECT_EQ(received[0].header("Content-Type"), "application/octet-stream");
}

std::string binaryBytes() {
    std::string bytes;
    for (int i = 0; i < 512; ++i) {
        bytes.push_back(static_cast<char>(i % 256));
    }
    return bytes + std::string("\0\r\n\r\n\0", 6);
}

INSTANTIATE_TEST_SUITE_P(Methods, URLSessionBody,
                         ::testing::Values(BodyCase{"POST", binaryBytes()},
                                           BodyCase{"PUT", binaryBytes()},
                                           BodyCase{"PATCH", binaryBytes()},
                                           BodyCase{"DELETE", binaryBytes()}, BodyCase{"POST", ""},
                                           BodyCase{"POST", std::string(3 << 20, '\0') + "end"}));

TEST_F(URLSessionTest, ConnectionFailuresMapToTheURLLoadingCodes) {
    server.respond("GET", "/cut",
                   LoopbackReply::text(std::string(1000, 'x')).withConnectionClosedAfter(10));
    const std::pair<std::string, std::int64_t> cases[] = {
        {closedPortURL(), NSURLErrorCannotConnectToHost},
        {server.baseURL() + "/cut", NSURLErrorNetworkConnectionLost},
        {"ftp://127.0.0.1/file", NSURLErrorUnsupportedURL},
    };
    for (const auto& [address, code] : cases) {
        CompletionRecorder recorder;
        recorder.start(URLRequest(*URL::parse(address)));
        auto completion = recorder.wait(30.0);
        ASSERT_TRUE(completion) << address;
        expectTransportFailure(*completion, code);
    }
}

TEST_F(URLSessionTest, RequestsThatCannotBeSentAsTheyAreFailWithoutReachingTheServer) {
    auto injected = requestTo("/x");
    injected.setValue("token\r\nX-Injected: 1", "Authorization");
    auto badName = requestTo("/x");
    badName.setValue("v", "Bad Name");
    auto badMethod = requestTo("/x");
    badMethod.setHTTPMethod("GET /other HTTP/1.1\r\n");
    for (const auto& request : {injected, badName, badMethod}) {
        CompletionRecorder recorder;
        recorder.start(request);
        auto completion = recorder.wait();
        ASSERT_TRUE(completion);
        expectTransportFailure(*completion, NSURLErrorBadURL);
    }
    EXPECT_TRUE(server.requests().empty());
}

TEST_F(URLSessionTest, FollowsRedirectsAndReportsTheFinalAddress) {
    server.respond("GET", "/old",
                   LoopbackReply::empty(302).withHeader("Location", server.baseURL() + "/new"));
    server.respond("GET", "/new", LoopbackReply::text("moved here"));
    CompletionRecorder recorder;
    recorder.start(requestTo("/old"));
    auto completion = recorder.wait();
    ASSERT_TRUE(completion);
    ASSERT_NE(completion->result.response, nullptr);
    EXPECT_EQ(completion->result.response->statusCode(), 200);
    EXPECT_EQ(completion->result.response->url().path(), "/new");
    EXPECT_FALSE(completion->result.response->valueForHTTPHeaderField("Location"));
    EXPECT_EQ(completion->result.data, "moved here");
}

struct RedirectCase {
    std::string name;
    std::string method;
    int status;
    // Where the first reply points; "OTHER" stands for the second server's base address, "SELF"
    // for the first's.
    std::string location;
    bool followed;
    std::string methodAfter;  // at the target, when followed
    bool bodyAfter;
};

std::string withBase(std::string location, const std::string& self, const std::string& other) {
    for (const auto& [name, base] : {std::pair{"SELF", self}, std::pair{"OTHER", other}}) {
        if (auto at = location.find(name); at != std::string::npos) {
            location.replace(at, std::string(name).size(), base);
        }
    }
    return location;
}

TEST_F(URLSessionTest, RedirectsAreFollowedOnlyWithinTheirOriginAndNeverCarryHeadersElsewhere) {
    LoopbackServer other;
    const auto localhostBase = "http://localhost:" + std::to_string(server.port());
    const auto httpsBase = "https://127.0.0.1:" + std::to_string(server.port());
    const RedirectCase cases[] = {
        {"relative path", "GET", 302, "/target", true, "GET", false},
        {"same origin, absolute address", "GET", 301, "SELF/target", true, "GET", false},
        {"307 keeps the method and body", "POST", 307, "SELF/target", true, "POST", true},
        {"308 keeps the method and body", "PUT", 308, "/target", true, "PUT", true},
        {"303 turns into GET", "POST", 303, "/target", true, "GET", false},
        {"302 after POST turns into GET", "POST", 302, "/target", true, "GET", false},
        {"another port", "POST", 307, "OTHER/target", false, "", false},
        {"another host name for the same address", "GET", 302, localhostBase + "/target", false,
         "", false},
        {"another scheme", "GET", 301, httpsBase + "/target", false, "", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        server.clearRequests();
        other.clearRequests();
        const auto location = withBase(c.location, server.baseURL(), other.baseURL());
        server.respond(c.method, "/start",
                       LoopbackReply::text("moved", c.status).withHeader("Location", location));
        for (const auto& method : {"GET", "POST", "PUT"}) {
            server.respond(method, "/target", LoopbackReply::text("arrived"));
            other.respond(method, "/target", LoopbackReply::text("stolen"));
        }
        auto request = requestTo("/start");
        request.setHTTPMethod(c.method);
        request.setValue("backend-secret", "secret-key");
        if (c.method != "GET") {
            request.setHTTPBody("login body");
            request.setValue("application/json", "Content-Type");
        }
        CompletionRecorder recorder;
        recorder.start(request);
        auto completion = recorder.wait();
        ASSERT_TRUE(completion);
        ASSERT_FALSE(completion->result.error) << completion->result.error->localizedDescription();
        const auto& response = completion->result.response;
        ASSERT_NE(response, nullptr);
        EXPECT_TRUE(other.requests().empty());
        if (c.followed) {
            EXPECT_EQ(response->statusCode(), 200);
            EXPECT_EQ(completion->result.data, "arrived");
            EXPECT_EQ(response->url().path(), "/target");
            auto arrived = server.requestsTo("/target");
            ASSERT_EQ(arrived.size(), 1u);
            EXPECT_EQ(arrived[0].method, c.methodAfter);
            EXPECT_EQ(arrived[0].header("secret-key"), "backend-secret");
            EXPECT_EQ(arrived[0].body, c.bodyAfter ? "login body" : "");
            EXPECT_EQ(arrived[0].header("Content-Type").has_value(), c.bodyAfter);
        } else {
            EXPECT_EQ(response->statusCode(), c.status);
            EXPECT_EQ(completion->result.data, "moved");
            EXPECT_EQ(response->url(), request.url());
            EXPECT_EQ(response->valueForHTTPHeaderField("Location"), location);
            EXPECT_EQ(server.requests().size(), 1u);
        }
    }
}

TEST_F(URLSessionTest, ALoopOfRedirectsEndsWithTooManyRedirects) {
    server.respond("GET", "/loop", LoopbackReply::empty(302).withHeader("Location", "/loop"));
    CompletionRecorder recorder;
    recorder.start(requestTo("/loop"));
    auto completion = recorder.wait(30.0);
    ASSERT_TRUE(completion);
    expectTransportFailure(*completion, NSURLErrorHTTPTooManyRedirects);
    EXPECT_EQ(server.requestsTo("/loop").size(), 17u);
}

// Sets the shared session's body limit for one test.
class ScopedBodyLimit {
public:
    explicit ScopedBodyLimit(std::size_t bytes)
        : before_(URLSession::shared().maximumResponseBodyLength()) {
        URLSession::shared().setMaximumResponseBodyLength(bytes);
    }
    ~ScopedBodyLimit() { URLSession::shared().setMaximumResponseBodyLength(before_); }

private:
    std::size_t before_;
};

std::string rawReplyWithoutLength(const std::string& body) {
    return "HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nConnection: close\r\n\r\n" + body;
}

TEST_F(URLSessionTest, ABodyOverTheSessionsLimitEndsTheTaskWithoutIt) {
    EXPECT_EQ(URLSession::shared().maximumResponseBodyLength(), 32u << 20);
    constexpr std::size_t limit = 1 << 20;
    struct Case {
        std::string name;
        LoopbackReply reply;
        std::optional<std::size_t> limit;  // none: the default
        bool delivered;
    };
    const Case cases[] = {
        {"at the limit", LoopbackReply::text(std::string(limit, 'a')), limit, true},
        {"one byte over, announced", LoopbackReply::text(std::string(limit + 1, 'a')), limit,
         false},
        {"one byte over, unannounced",
         LoopbackReply::raw(rawReplyWithoutLength(std::string(limit + 1, 'a'))), limit, false},
        {"at the limit, unannounced",
         LoopbackReply::raw(rawReplyWithoutLength(std::string(limit, 'a'))), limit, true},
        {"over the default", LoopbackReply::text(std::string((32 << 20) + 1, 'a')), std::nullopt,
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        server.respond("GET", "/large", c.reply);
        ScopedBodyLimit bodyLimit(c.limit.value_or(URLSession::defaultMaximumResponseBodyLength));
        CompletionRecorder recorder;
        recorder.start(requestTo("/large"));
        auto completion = recorder.wait(60.0);
        ASSERT_TRUE(completion);
        if (c.delivered) {
            ASSERT_FALSE(completion->result.error);
            EXPECT_EQ(completion->result.data->size(), limit);
        } else {
            expectTransportFailure(*completion, NSURLErrorDataLengthExceedsMaximum);
        }
    }
}

TEST_F(URLSessionTest, RepliesThatAreNotHTTPAreBadServerResponses) {
    std::string manyFields = "HTTP/1.1 200 OK\r\n";
    for (int index = 0; manyFields.size() < 200 * 1024; ++index) {
        manyFields += "X-Field-" + std::to_string(index) + ": " + std::string(90, 'v') + "\r\n";
    }
    const std::pair<std::string, std::string> cases[] = {
        {"another protocol", "SSH-2.0-OpenSSH_9.2\r\n"},
        {"garbled version", "HTTP/1.1 abc what\r\nContent-Length: 0\r\n\r\n"},
        {"garbled protocol name", "HXXP/1.1 200 OK\r\nContent-Length: 0\r\n\r\n"},
        {"status of two digits", "HTTP/1.1 42 Odd\r\nContent-Length: 0\r\n\r\n"},
        {"200 KB of header fields", manyFields + "Content-Length: 0\r\n\r\n"},
        {"one 200 KB header field",
         "HTTP/1.1 200 OK\r\nX-Big: " + std::string(200 * 1024, 'b') + "\r\n\r\n"},
    };
    for (const auto& [name, bytes] : cases) {
        SCOPED_TRACE(name);
        server.respond("GET", "/odd", LoopbackReply::raw(bytes));
        CompletionRecorder recorder;
        recorder.start(requestTo("/odd"));
        auto completion = recorder.wait(30.0);
        ASSERT_TRUE(completion);
        expectTransportFailure(*completion, NSURLErrorBadServerResponse);
    }
}

void waitAtExit() {
    std::this_thread::sleep_for(std::chrono::milliseconds(800));
}

TEST_F(URLSessionTest, NoCompletionRunsOnceTheProcessExits) {
    // The child runs the test afresh, so the session is first made inside the statement.
    const std::string styleBefore = GTEST_FLAG_GET(death_test_style);
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Raw, so the server's thread touches none of the statics that the exit destroys.
    server.respond("GET", "/late",
                   LoopbackReply::raw("HTTP/1.1 200 OK\r\nContent-Length: 4\r\n\r\nlate")
                       .withDelay(0.2));
    EXPECT_EXIT(
        {
            // Registered before the session exists, so it runs after the session has stopped,
            // while the server answers.
            std::atexit(waitAtExit);
            URLSession::shared()
                .dataTask(requestTo("/late"),
                          [](auto, auto, auto) { std::fputs("completion ran at exit\n", stderr); })
                ->resume();
            server.waitForRequestsTo("/late", 1);
            std::exit(0);
        },
        // Exited at all, neither killed nor hung; a sanitizer's report may set its own status.
        [](int status) { return WIFEXITED(status); },
        testing::Not(testing::HasSubstr("completion ran at exit")));
    GTEST_FLAG_SET(death_test_style, styleBefore);
}

TEST_F(URLSessionTest, SynchronousDataTaskGivesWhatTheAsynchronousTaskGives) {
    server.respond("GET", "/item",
                   LoopbackReply::json(R"({"a":1})", 201).withHeader("X-Item", "7"));
    for (const auto& address : {server.baseURL() + "/item", closedPortURL()}) {
        URLRequest request(*URL::parse(address));
        CompletionRecorder recorder;
        recorder.start(request);
        auto asynchronous = recorder.wait();
        ASSERT_TRUE(asynchronous);
        auto blocking = URLSession::shared().synchronousDataTask(request);

        EXPECT_EQ(blocking.data, asynchronous->result.data) << address;
        ASSERT_EQ(blocking.error.has_value(), asynchronous->result.error.has_value()) << address;
        if (blocking.error) {
            // The transport's own wording may differ (it counts milliseconds), not the error.
            EXPECT_EQ(blocking.error->domain(), asynchronous->result.error->domain());
            EXPECT_EQ(blocking.error->code(), asynchronous->result.error->code());
            EXPECT_EQ(blocking.error->localizedDescription(),
                      asynchronous->result.error->localizedDescription());
            EXPECT_EQ(blocking.error->userInfo().at(NSURLErrorFailingURLStringErrorKey), address);
        }
        ASSERT_EQ(blocking.response == nullptr, asynchronous->result.response == nullptr);
        if (blocking.response) {
            EXPECT_EQ(blocking.response->statusCode(), 201);
            EXPECT_EQ(blocking.response->url(), asynchronous->result.response->url());
            EXPECT_EQ(blocking.response->valueForHTTPHeaderField("x-item"), "7");
            EXPECT_EQ(blocking.response->allHeaderFields().size(),
                      asynchronous->result.response->allHeaderFields().size());
        }
    }
}

TEST_F(URLSessionTest, SynchronousDataTaskRefusesOnTheCallbackQueueWithoutSending) {
    server.respond("GET", "/item", LoopbackReply::text("x"));
    URLSession::DataTaskResult result;
    testing::internal::CaptureStderr();
    URLSession::shared().callbackQueue().sync(
        [&] { result = URLSession::shared().synchronousDataTask(requestTo("/item")); });
    auto console = testing::internal::GetCapturedStderr();
    ASSERT_TRUE(result.error);
    EXPECT_EQ(result.error->code(), NSURLErrorCancelled);
    EXPECT_FALSE(result.data);
    EXPECT_EQ(result.response, nullptr);
    EXPECT_NE(console.find("synchronousDataTask"), std::string::npos);
    EXPECT_TRUE(server.requests().empty());
}

std::size_t entriesIn(const char* directory) {
    std::size_t count = 0;
    if (DIR* listing = opendir(directory)) {
        while (readdir(listing) != nullptr) {
            ++count;
        }
        closedir(listing);
    }
    return count;
}

std::size_t threadCount() {
    return entriesIn("/proc/self/task");
}
std::size_t openDescriptors() {
    return entriesIn("/proc/self/fd");
}

// Polls (real time) until the condition holds; false when it still does not after the timeout.
bool eventually(const std::function<bool()>& condition, double timeoutSeconds = 10.0) {
    auto deadline =
        std::chrono::steady_clock::now() + std::chrono::duration<double>(timeoutSeconds);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

struct TaskTally {
    std::mutex mutex;
    std::condition_variable changed;
    int completed = 0;
    int succeeded = 0;
    int cancelled = 0;
};

// Runs `count` tasks, `inFlight` at a time, cancelling every fourth one just after it starts.
std::shared_ptr<TaskTally> runTasks(const URLRequest& request, int count, int inFlight) {
    auto tally = std::make_shared<TaskTally>();
    for (int started = 0; started < count; started += inFlight) {
        int batch = std::min(inFlight, count - started);
        for (int i = 0; i < batch; ++i) {
            auto task = URLSession::shared().dataTask(
                request, [tally](auto data, auto response, auto error) {
                    std::lock_guard lock(tally->mutex);
                    if (error && error->code() == NSURLErrorCancelled) {
                        ++tally->cancelled;
                    } else if (data == "ok" && response && response->statusCode() == 200) {
                        ++tally->succeeded;
                    }
                    ++tally->completed;
                    tally->changed.notify_all();
                });
            task->resume();
            if ((started + i) % 4 == 3) {
                task->cancel();
            }
        }
        std::unique_lock lock(tally->mutex);
        if (!tally->changed.wait_for(lock, std::chrono::seconds(30),
                                     [&] { return tally->completed >= started + batch; })) {
            break;
        }
    }
    return tally;
}

TEST_F(URLSessionTest, ThousandsOfTasksLeaveNoThreadOrDescriptorBehind) {
    server.respond("GET", "/ping", LoopbackReply::text("ok"));
    auto request = requestTo("/ping");
    ASSERT_EQ(runTasks(request, 64, 32)->completed, 64);
    const auto threadsBefore = threadCount();
    const auto descriptorsBefore = openDescriptors();

    auto tally = runTasks(request, 3000, 32);
    ASSERT_EQ(tally->completed, 3000);
    EXPECT_EQ(tally->succeeded + tally->cancelled, 3000);
    EXPECT_GE(tally->cancelled, 1);
    EXPECT_GE(tally->succeeded, 2000);
    EXPECT_TRUE(eventually([&] { return threadCount() <= threadsBefore; }))
        << threadCount() << " threads, " << threadsBefore << " before";
    // The session keeps a bounded cache of connections; a leak would grow with the task count.
    EXPECT_TRUE(eventually([&] { return openDescriptors() <= descriptorsBefore + 16; }))
        << openDescriptors() << " descriptors, " << descriptorsBefore << " before";
}

}  // namespace
