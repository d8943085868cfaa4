#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <utility>
#include <vector>

// One request as the sandbox received it, with the status it answered.
struct SandboxRequest {
    using Pairs = std::vector<std::pair<std::string, std::string>>;

    std::string method;
    // Without the query.
    std::string path;
    // The text after "?" exactly as sent; empty when there is none.
    std::string query;
    // The query's pairs in order, percent-decoded ("+" stays "+").
    Pairs params;
    // In the order received, names as sent.
    Pairs headers;
    std::string body;
    std::chrono::system_clock::time_point time;
    int status = 0;

    // The first query value of that name.
    std::optional<std::string> param(const std::string& name) const;
    // The first header of that name, letter case ignored.
    std::optional<std::string> header(const std::string& name) const;
};
