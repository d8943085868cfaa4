#pragma once

#include <string>

#include <nlohmann/json.hpp>

// What a service answers: a status, a content type and the body.
struct ServiceReply {
    int status = 200;
    std::string contentType = "application/json";
    std::string body;

    static ServiceReply json(const nlohmann::json& document, int status = 200);
    static ServiceReply text(std::string body, std::string contentType, int status = 200);
    // The services' error object: {"error": {"code", "details": [details], "message"}}, with the
    // status as its code and the status's reason phrase as its message.
    static ServiceReply serverError(int status, const std::string& details);
    // The backend's error shape: {"code", "message", "errorData"}.
    static ServiceReply backendError(int status, int code, const std::string& message);

    // Compact JSON; text that is not UTF-8 is replaced rather than refused.
    static std::string write(const nlohmann::json& document);
    static std::string reasonPhrase(int status);
};
