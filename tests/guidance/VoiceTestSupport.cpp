#include "tests/guidance/VoiceTestSupport.h"

#include <unistd.h>

#include "core/ZVFileCache.h"
#include "platform/avfoundation/AVAudioPlayer.h"
#include "platform/avfoundation/AVAudioSession.h"
#include "platform/foundation/FileLocations.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/UserDefaults.h"

namespace {

const std::string kSpeechPath = "/v1/tts";

}  // namespace

void PrintTo(ZVVoiceSynthesisResponseCode code, std::ostream* out) {
    static const char* const names[] = {
        "failed",    "notPlayedVolumeAtZero", "notPlayedInPause",
        "queued",    "loadedFromFileCache",   "loadedFromLyraService",
        "preloaded", "alreadyPreloaded",      "removed",
    };
    *out << names[static_cast<int>(code)];
}

LoopbackReply audioReply(std::string body, int status) {
    LoopbackReply reply;
    reply.status = status;
    reply.headers = {{"Content-Type", "audio/wav"}};
    reply.body = std::move(body);
    return reply;
}

ZVVoiceSynthesis::CompletionHandler CodeRecorder::handler() {
    auto state = state_;
    return [state](ZVVoiceSynthesisResponseCode code) {
        std::lock_guard lock(state->mutex);
        state->codes.push_back(code);
        state->onMainThread.push_back(RunLoop::isMainThread());
    };
}

std::vector<ZVVoiceSynthesisResponseCode> CodeRecorder::codes() const {
    std::lock_guard lock(state_->mutex);
    return state_->codes;
}

std::vector<bool> CodeRecorder::onMainThread() const {
    std::lock_guard lock(state_->mutex);
    return state_->onMainThread;
}

bool CodeRecorder::waitFor(std::size_t count) const {
    return pumpMainLoopUntil([this, count] { return this->count() >= count; });
}

void VoiceTest::SetUp() {
    BackendTest::SetUp();
    scriptSessionLogin();
    char pattern[] = "/tmp/zv-voice-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    documents = pattern;
    FileLocations::setDocumentsDirectory(documents.string());
    UserDefaults::standard().setStorageFile((documents / "defaults.json").string());
    ZVVoiceSynthesis::setEnabled(true);
    AVAudioPlayer::setAudioSink(AVAudioPlayer::nullAudioSink);
    const auto& session = AVAudioSession::sharedInstance();
    session->setOutputVolume(1.0f);
    session->setCategory(AVAudioSessionCategorySoloAmbient, AVAudioSessionCategoryOptions::none);
    session->setActive(false);
    server.handle("GET", kSpeechPath,
                  [this](const LoopbackRequest& request) { return speechReply(request); });
    speaker = std::make_shared<ZVVoiceSynthesis>();
    ZVVoiceSynthesis::setShared(speaker);
}

void VoiceTest::TearDown() {
    pumpMainLoopUntil(
        [this] {
            return speaker->speakingState() == ZVVoiceSynthesisSpeakingState::notSpeaking &&
                   !speaker->player();
        },
        5.0);
    // Gone before the stand-in: its preloads finish first, and late answers find no speaker.
    ZVVoiceSynthesis::setShared(nullptr);
    speaker.reset();
    BackendTest::TearDown();
    // The stand-in outlives this fixture's replies: a straggling request must not reach them.
    server.respond("GET", kSpeechPath, LoopbackReply::empty(404));
    AVAudioPlayer::setAudioSink(std::nullopt);
    AVAudioSession::sharedInstance()->setOutputVolume(1.0f);
    AVAudioSession::sharedInstance()->refuseActivation(std::nullopt);
    UserDefaults::standard().setStorageFile(UserDefaults::defaultStorageFile());
    FileLocations::setDocumentsDirectory("");
    std::filesystem::remove_all(documents);
}

void VoiceTest::scriptConfigurationWithSpeechRoot(std::optional<std::string> root) {
    nlohmann::json configuration = {{"zelvano-navigation-root-url", "http://route.invalid"}};
    const std::string speechRoot = root.value_or(server.baseURL());
    if (!speechRoot.empty()) {
        configuration["zelvano-lyra-root-url"] = speechRoot;
    }
    scriptConfiguration(LoopbackReply::json(configuration.dump()));
}

void VoiceTest::loadSpeechConfiguration(std::optional<std::string> root) {
    scriptConfigurationWithSpeechRoot(std::move(root));
    loadConfiguration();
}

void VoiceTest::scriptSpeech(const std::string& text, LoopbackReply reply) {
    std::lock_guard lock(repliesMutex_);
    replies_.insert_or_assign(text, std::move(reply));
}

LoopbackReply VoiceTest::speechReply(const LoopbackRequest& request) {
    std::lock_guard lock(repliesMutex_);
    auto scripted = replies_.find(request.param("text").value_or(""));
    if (scripted != replies_.end()) {
        return scripted->second;
    }
    return audioReply(promptAudio());
}

std::vector<LoopbackRequest> VoiceTest::speechRequests() const {
    return server.requestsTo(kSpeechPath);
}

std::vector<std::string> VoiceTest::spokenTexts() const {
    std::vector<std::string> texts;
    for (const auto& request : speechRequests()) {
        texts.push_back(request.param("text").value_or(""));
    }
    return texts;
}

std::filesystem::path VoiceTest::cacheFile(const std::string& text, ZVVoice voice) const {
    return documents / "filecache" / ZVVoiceSynthesis::audioKey(text, voice);
}

bool VoiceTest::isCached(const std::string& text, ZVVoice voice) const {
    return std::filesystem::exists(cacheFile(text, voice));
}

void VoiceTest::cacheAudio(const std::string& text, const std::string& bytes, ZVVoice voice) const {
    ZVFileCache::shared()->set(ZVVoiceSynthesis::audioKey(text, voice), bytes);
}

bool VoiceTest::waitUntilSilent(double timeoutSeconds) const {
    return pumpMainLoopUntil(
        [this] {
            return speaker->speakingState() == ZVVoiceSynthesisSpeakingState::notSpeaking &&
                   speaker->queue().empty() && !speaker->player() &&
                   !AVAudioSession::sharedInstance()->isActive();
        },
        timeoutSeconds);
}

const std::string& VoiceTest::promptAudio() {
    static const std::string audio = sineWav(0.3);
    return audio;
}
