#include "tools/sandbox/SpeechService.h"

#include <array>
#include <utility>

namespace {

// American, British and other English accents with male and female variants, so that each of
// the kit's voices sounds like itself.
constexpr std::array<std::pair<const char*, const char*>, 17> voices = {{
    {"Susan", "en-us+f2"},
    {"Dave", "en-us+m3"},
    {"Elizabeth", "en-gb+f3"},
    {"Simon", "en-gb+m3"},
    {"Catherine", "en-gb-x-rp+f4"},
    {"Allison", "en-us+f3"},
    {"Steven", "en-us+m2"},
    {"Alan", "en-gb-scotland+m1"},
    {"Grace", "en-029+f1"},
    {"Veena", "en-gb-x-gbcwmd+f2"},
    {"Kate", "en-gb+f2"},
    {"Paul", "en-us+m1"},
    {"Julie", "en-us+f4"},
    {"Bridget", "en-gb-x-gbclan+f3"},
    {"Hugh", "en-gb-x-rp+m2"},
    {"Ashley", "en-us-nyc+f5"},
    {"James", "en-gb+m1"},
}};

}  // namespace

SpeechService::SpeechService(const std::string& command) : synthesizer_(command) {}

std::vector<std::string> SpeechService::voiceNames() {
    std::vector<std::string> names;
    for (const auto& [name, voice] : voices) {
        names.emplace_back(name);
    }
    return names;
}

std::optional<std::string> SpeechService::synthesizerVoice(const std::string& voice) {
    for (const auto& [name, synthesizer] : voices) {
        if (voice == name) {
            return synthesizer;
        }
    }
    return std::nullopt;
}

ServiceReply SpeechService::speak(const SandboxRequest& request) {
    auto text = request.param("text");
    auto voice = request.param("voice");
    if (!text || text->empty()) {
        return ServiceReply::serverError(400, "Missing parameter text.");
    }
    if (text->size() > maximumTextBytes) {
        return ServiceReply::serverError(413, "The text is longer than 2000 bytes.");
    }
    if (!voice) {
        return ServiceReply::serverError(400, "Missing parameter voice.");
    }
    auto synthesizerName = synthesizerVoice(*voice);
    if (!synthesizerName) {
        return ServiceReply::serverError(400, "Unknown voice \"" + *voice + "\".");
    }
    auto wave = synthesizer_.synthesize(*text, *synthesizerName);
    if (!wave) {
        return ServiceReply::serverError(500, "Speech synthesis failed.");
    }
    return ServiceReply::text(std::move(*wave), "audio/wav");
}
