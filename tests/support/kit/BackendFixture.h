#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "platform/foundation/RunLoop.h"
#include "tests/support/LoopbackServer.h"
#include "tests/support/MainLoop.h"

inline const std::string kApplicationID = "6F1C2A3B-4D5E-4F60-8A7B-9C0D1E2F3A4B";
inline const std::string kSecretKey = "0A1B2C3D-4E5F-4061-8273-94A5B6C7D8E9";
inline const std::string kLogin = "service@example.com";
inline const std::string kPassword = "pa55word";
inline const std::string kSessionToken = "11111111-2222-3333-4444-555555555555";
inline const std::string kLogPath = "/v1/data/Connection";
inline const std::string kLoginPath = "/v1/users/login";

// Every call of a completion handler: the response and whether it ran on the main thread.
template <class Response>
class HandlerCalls {
public:
    struct Call {
        std::shared_ptr<Response> response;
        bool onMainThread;
    };

    std::function<void(std::shared_ptr<Response>)> handler() {
        auto state = state_;
        return [state](std::shared_ptr<Response> response) {
            std::lock_guard lock(state->mutex);
            state->calls.push_back({std::move(response), RunLoop::isMainThread()});
        };
    }

    std::vector<Call> calls() const {
        std::lock_guard lock(state_->mutex);
        return state_->calls;
    }
    std::size_t count() const { return calls().size(); }
    // Pumps the main loop until this many calls have happened.
    bool waitFor(std::size_t count) {
        return pumpMainLoopUntil([this, count] { return this->count() >= count; });
    }

private:
    struct State {
        mutable std::mutex mutex;
        std::vector<Call> calls;
    };
    std::shared_ptr<State> state_ = std::make_shared<State>();
};

// A backend on the loopback stand-in: the kit's settings point at it, and the process-wide state
// of the kit is fresh for every test.
class BackendTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    static std::string configurationPath();
    void scriptLogin(LoopbackReply reply);
    // A login that opens a session with kSessionToken.
    void scriptSessionLogin();
    void scriptConfiguration(LoopbackReply reply);
    // A configuration whose navigation root is the given address (the stand-in by default).
    void scriptConfigurationWithRoot(std::optional<std::string> root = std::nullopt);
    // Loads the configuration through the gate and waits for it.
    void loadConfiguration();

    // The log records received so far, as JSON.
    std::vector<nlohmann::json> logRecords() const;
    // Waits for the expected number of records, then sends a record of its own and waits for
    // that too, so that a record sent too many has had its chance to arrive. Gives the records
    // without its own.
    std::vector<nlohmann::json> settledLogRecords(std::size_t expected);
    // The settled records whose "url" ends with the path.
    std::vector<nlohmann::json> logRecordsFor(const std::string& pathEnd, std::size_t expected);
    std::vector<LoopbackRequest> requestsOtherThanLogs() const;

    LoopbackServer server;
};
