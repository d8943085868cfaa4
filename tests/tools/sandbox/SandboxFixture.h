#pragma once

#include <gtest/gtest.h>
#include <httplib.h>

#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "tools/sandbox/SandboxServer.h"

// A sandbox with its default settings on a free port, and a client for it.
class SandboxFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // GET with the expected access token unless told otherwise.
    httplib::Result get(const std::string& pathAndQuery, bool withToken = true);
    httplib::Result getWith(const std::string& pathAndQuery, const httplib::Headers& headers);
    httplib::Result post(const std::string& path, const std::string& body,
                         const httplib::Headers& headers = {},
                         const std::string& contentType = "application/json");
    // The backend's three application headers, as the kit sends them.
    httplib::Headers backendHeaders() const;
    std::string token() const { return *server->settings().accessToken; }

    // The body as JSON; a failed expectation and null when it is none.
    static nlohmann::json json(const httplib::Result& result);
    // The services' error object's code and first detail, checked to be there.
    static void expectServerError(const httplib::Result& result, int status);

    std::unique_ptr<SandboxServer> server;
    std::unique_ptr<httplib::Client> client;
};
