#include "tools/sandbox/TrackingService.h"

#include <cstdint>
#include <regex>

namespace {

// "2017-03-08T14:05:09.123Z": UTC with exactly three fraction digits.
bool isTimestamp(const std::string& text) {
    static const std::regex form(R"(\d{4}-\d{2}-\d{2}T\d{2}:\d{2}:\d{2}\.\d{3}Z)");
    return std::regex_match(text, form);
}

bool isUUID(const std::string& text) {
    static const std::regex form(
        R"([0-9A-Fa-f]{8}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{12})");
    return std::regex_match(text, form);
}

bool isJSONContent(const SandboxRequest& request) {
    auto type = request.header("Content-Type");
    return type && type->rfind("application/json", 0) == 0;
}

}  // namespace

std::optional<std::string> TrackingService::memberProblem(const nlohmann::json& record,
                                                          const Member& member) {
    auto found = record.find(member.name);
    if (found == record.end()) {
        return std::string("misses ") + member.name;
    }
    switch (member.kind) {
        case Kind::integer:
            if (!found->is_number_integer()) {
                return std::string(member.name) + " must be an integer";
            }
            break;
        case Kind::index:
            if (!found->is_number_integer() || found->get<std::int64_t>() < 0) {
                return std::string(member.name) + " must be an integer from 0";
            }
            break;
        case Kind::number:
            if (!found->is_number()) {
                return std::string(member.name) + " must be a number";
            }
            break;
        case Kind::text:
            if (!found->is_string() || found->get<std::string>().empty()) {
                return std::string(member.name) + " must be a non-empty text";
            }
            break;
        case Kind::timestamp:
            if (!found->is_string() || !isTimestamp(found->get<std::string>())) {
                return std::string(member.name) + " must be a UTC time with milliseconds";
            }
            break;
    }
    return std::nullopt;
}

ServiceReply TrackingService::batch(const SandboxRequest& request, const std::string& listName,
                                    const std::vector<Member>& members) const {
    if (!isJSONContent(request)) {
        return ServiceReply::serverError(415, "The body must be sent as application/json.");
    }
    auto body = nlohmann::json::parse(request.body, nullptr, false);
    if (!body.is_object()) {
        return ServiceReply::serverError(400, "The body must be a JSON object.");
    }
    if (auto id = body.find("appInstallId");
        id != body.end() && (!id->is_string() || !isUUID(id->get<std::string>()))) {
        return ServiceReply::serverError(400, "appInstallId must be a UUID text.");
    }
    auto list = body.find(listName);
    if (list == body.end() || !list->is_array() || list->empty()) {
        return ServiceReply::serverError(400, listName + " must be a non-empty list.");
    }
    for (std::size_t i = 0; i < list->size(); ++i) {
        const auto& record = (*list)[i];
        std::string where = listName + "[" + std::to_string(i) + "] ";
        if (!record.is_object()) {
            return ServiceReply::serverError(400, where + "must be an object.");
        }
        for (const auto& member : members) {
            if (auto problem = memberProblem(record, member)) {
                return ServiceReply::serverError(400, where + *problem + ".");
            }
        }
    }
    return ServiceReply::json({{"status", "ok"}, {"updateCount", list->size()}});
}

ServiceReply TrackingService::pointUpdates(const SandboxRequest& request) const {
    static const std::vector<Member> members = {
        {"routeId", Kind::text},   {"pointIdx", Kind::index},  {"nodeId", Kind::integer},
        {"edgeId", Kind::integer}, {"accuracy", Kind::number}, {"pointUpdatedAt", Kind::timestamp}};
    return batch(request, "pointUpdates", members);
}

ServiceReply TrackingService::routeUpdates(const SandboxRequest& request) const {
    static const std::vector<Member> members = {{"routeId", Kind::text},
                                                {"speed", Kind::number},
                                                {"lat", Kind::number},
                                                {"lon", Kind::number},
                                                {"course", Kind::number},
                                                {"accuracy", Kind::number},
                                                {"gpsTimestamp", Kind::timestamp}};
    return batch(request, "routeUpdates", members);
}
