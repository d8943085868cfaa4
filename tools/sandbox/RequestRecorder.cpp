#include "tools/sandbox/RequestRecorder.h"

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <iterator>
#include <utility>

namespace {

nlohmann::json objectOf(const SandboxRequest::Pairs& pairs) {
    auto object = nlohmann::json::object();
    for (const auto& [name, value] : pairs) {
        if (!object.contains(name)) {
            object[name] = value;
        }
    }
    return object;
}

}  // namespace

void RequestRecorder::add(SandboxRequest request) {
    std::lock_guard lock(mutex_);
    requests_.push_back(std::move(request));
}

std::vector<SandboxRequest> RequestRecorder::all() const {
    std::lock_guard lock(mutex_);
    return requests_;
}

std::vector<SandboxRequest> RequestRecorder::to(const std::string& path) const {
    std::lock_guard lock(mutex_);
    std::vector<SandboxRequest> matching;
    std::copy_if(requests_.begin(), requests_.end(), std::back_inserter(matching),
                 [&path](const SandboxRequest& request) { return request.path == path; });
    return matching;
}

void RequestRecorder::clear() {
    std::lock_guard lock(mutex_);
    requests_.clear();
}

nlohmann::json RequestRecorder::toJSON() const {
    auto list = nlohmann::json::array();
    for (const auto& request : all()) {
        list.push_back({{"method", request.method},
                        {"path", request.path},
                        {"query", request.query},
                        {"params", objectOf(request.params)},
                        {"headers", objectOf(request.headers)},
                        {"body", request.body},
                        {"time", timeText(request.time)},
                        {"status", request.status}});
    }
    return list;
}

std::string RequestRecorder::timeText(std::chrono::system_clock::time_point time) {
    using namespace std::chrono;
    auto milliseconds = duration_cast<std::chrono::milliseconds>(time.time_since_epoch()).count();
    std::time_t seconds = static_cast<std::time_t>(milliseconds / 1000);
    std::tm utc{};
    gmtime_r(&seconds, &utc);
    char text[64];
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", utc.tm_year + 1900,
                  utc.tm_mon + 1, utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec,
                  static_cast<int>(milliseconds % 1000));
    return text;
}
