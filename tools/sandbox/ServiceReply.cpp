#include "tools/sandbox/ServiceReply.h"

#include <map>
#include <utility>

ServiceReply ServiceReply::json(const nlohmann::json& document, int status) {
    return {status, "application/json", write(document)};
}

ServiceReply ServiceReply::text(std::string body, std::string contentType, int status) {
    return {status, std::move(contentType), std::move(body)};
}

ServiceReply ServiceReply::serverError(int status, const std::string& details) {
    nlohmann::json error = {{"code", status},
                            {"details", nlohmann::json::array({details})},
                            {"message", reasonPhrase(status)}};
    return json({{"error", error}}, status);
}

ServiceReply ServiceReply::backendError(int status, int code, const std::string& message) {
    return json({{"code", code}, {"message", message}, {"errorData", nlohmann::json::object()}},
                status);
}

std::string ServiceReply::write(const nlohmann::json& document) {
    return document.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

std::string ServiceReply::reasonPhrase(int status) {
    static const std::map<int, std::string> phrases = {{200, "OK"},
                                                       {204, "No Content"},
                                                       {400, "Bad Request"},
                                                       {401, "Unauthorized"},
                                                       {404, "Not Found"},
                                                       {405, "Method Not Allowed"},
                                                       {413, "Payload Too Large"},
                                                       {415, "Unsupported Media Type"},
                                                       {500, "Internal Server Error"}};
    auto found = phrases.find(status);
    return found == phrases.end() ? "Error" : found->second;
}
