#include "guidance/ZVTextToSpeechRequest.h"

#include "core/ZVConfiguration.h"
#include "core/ZVQueryEncoding.h"

namespace {

const std::string kPath = "/v1/tts";

}  // namespace

std::optional<URL> ZVTextToSpeechRequest::url() {
    auto configuration = ZVConfiguration::cachedResponse();
    if (!configuration) {
        return std::nullopt;
    }
    auto root = configuration->zelvanoLyraRootURL();
    if (!root) {
        return std::nullopt;
    }
    setParameters(Parameters{
        {"text", percentEncodedQueryValue(text_)},
        {"voice", rawValue(voice_)},
    });
    return URL::parse(*root + kPath + requestString());
}
