#include "guidance/ZVVoiceSynthesis.h"

#include <initializer_list>
#include <mutex>
#include <utility>

#include "core/ZVConfiguration.h"
#include "core/ZVFileCache.h"
#include "guidance/ZVSoundManager.h"
#include "guidance/ZVTextToSpeech.h"
#include "guidance/ZVVoiceConsole.h"
#include "platform/avfoundation/AVAudioSession.h"
#include "platform/foundation/Digest.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/UserDefaults.h"

namespace {

constexpr int kMaximumConcurrentPreloads = 5;
constexpr auto kPromptCategoryOptions =
    AVAudioSessionCategoryOptions::duckOthers |
    AVAudioSessionCategoryOptions::interruptSpokenAudioAndMixWithOthers;

struct SharedSpeaker {
    std::mutex mutex;
    std::shared_ptr<ZVVoiceSynthesis> speaker;
};

SharedSpeaker& sharedSpeaker() {
    static auto* slot = new SharedSpeaker;  // lives for the process, like the speaker itself
    return *slot;
}

void report(const ZVVoiceSynthesis::CompletionHandler& handler, ZVVoiceSynthesisResponseCode code) {
    if (handler) {
        handler(code);
    }
}

// Work that arrives on another thread (the session's callback queue) is carried to the main
// thread, where the speaker's state lives.
void onMainThread(std::function<void()> work) {
    if (RunLoop::isMainThread()) {
        work();
    } else {
        DispatchQueue::main().async(std::move(work));
    }
}

std::string withArguments(const std::string& format, std::initializer_list<std::string> values) {
    static const std::string placeholder = "%@";
    std::string text;
    std::size_t start = 0;
    for (const auto& value : values) {
        const std::size_t at = format.find(placeholder, start);
        if (at == std::string::npos) {
            break;
        }
        text += format.substr(start, at - start) + value;
        start = at + placeholder.size();
    }
    return text + format.substr(start);
}

std::optional<ZVVoiceSynthesisResponseCode> finishedCode(ZVVoiceSynthesisSpeakingState state) {
    switch (state) {
        case ZVVoiceSynthesisSpeakingState::speakingFromFileCache:
            return ZVVoiceSynthesisResponseCode::loadedFromFileCache;
        case ZVVoiceSynthesisSpeakingState::speakingFromLoadedData:
            return ZVVoiceSynthesisResponseCode::loadedFromLyraService;
        case ZVVoiceSynthesisSpeakingState::notSpeaking:
            break;
    }
    return std::nullopt;
}

}  // namespace

std::shared_ptr<ZVVoiceSynthesis> ZVVoiceSynthesis::shared() {
    auto& slot = sharedSpeaker();
    std::lock_guard lock(slot.mutex);
    if (!slot.speaker) {
        slot.speaker = std::make_shared<ZVVoiceSynthesis>();
    }
    return slot.speaker;
}

void ZVVoiceSynthesis::setShared(std::shared_ptr<ZVVoiceSynthesis> speaker) {
    // The previous speaker is released after the lock: its end waits for its preloads.
    std::shared_ptr<ZVVoiceSynthesis> previous;
    {
        auto& slot = sharedSpeaker();
        std::lock_guard lock(slot.mutex);
        previous = std::exchange(slot.speaker, std::move(speaker));
    }
}

bool ZVVoiceSynthesis::enabled() {
    return UserDefaults::standard().boolForKey(ZVVoiceSynthesisEnabled);
}

void ZVVoiceSynthesis::setEnabled(bool enabled) {
    UserDefaults::standard().setBool(enabled, ZVVoiceSynthesisEnabled);
}

void ZVVoiceSynthesis::deleteAudioCache() {
    ZVFileCache::shared()->clearAll();
}

std::string ZVVoiceSynthesis::audioKey(const std::string& text, ZVVoice voice) {
    return withArguments(ZVVoiceSynthesisAudioKeyFormat, {Digest::md5Hex(text), rawValue(voice)});
}

ZVVoiceSynthesis::ZVVoiceSynthesis()
    : audioPreloadingQueue_(std::make_unique<OperationQueue>(kMaximumConcurrentPreloads)) {}

void ZVVoiceSynthesis::say(const std::string& text, bool saveInCache,
                           CompletionHandler completionHandler) {
    speak(text, saveInCache, std::move(completionHandler));
}

bool ZVVoiceSynthesis::speak(const std::string& text, bool saveInCache,
                             CompletionHandler completionHandler) {
    if (text.empty()) {
        report(completionHandler, ZVVoiceSynthesisResponseCode::failed);
        return false;
    }
    if (paused_) {
        report(completionHandler, ZVVoiceSynthesisResponseCode::notPlayedInPause);
        return false;
    }
    if (!(AVAudioSession::sharedInstance()->outputVolume() > 0.0f)) {
        report(completionHandler, ZVVoiceSynthesisResponseCode::notPlayedVolumeAtZero);
        return false;
    }
    if (!enabled()) {
        return false;
    }
    if (speakingState_ != ZVVoiceSynthesisSpeakingState::notSpeaking || fetchingAudio_) {
        queue_.push_back(text);
        report(completionHandler, ZVVoiceSynthesisResponseCode::queued);
        return true;
    }
    // One voice for the key and the request, so audio is never kept under another voice's name.
    const ZVVoice voice = currentVoice();
    const std::string key = audioKey(text, voice);
    if (auto cached = ZVFileCache::shared()->get(key)) {
        completionHandler_ = std::move(completionHandler);
        speakingState_ = ZVVoiceSynthesisSpeakingState::speakingFromFileCache;
        playAudio(std::move(*cached), key);
        return true;
    }
    fetchAudio(text, voice, key, saveInCache, std::move(completionHandler));
    return true;
}

void ZVVoiceSynthesis::fetchAudio(const std::string& text, ZVVoice voice, const std::string& key,
                                  bool saveInCache, CompletionHandler completionHandler) {
    fetchingAudio_ = true;
    // Held weakly off the main thread, so that the speaker is never released there.
    std::weak_ptr<ZVVoiceSynthesis> weakSelf = weak_from_this();
    ZVConfiguration::waitForConfiguration(
        [weakSelf, text, voice, key, saveInCache, completionHandler] {
            onMainThread([weakSelf, text, voice, key, saveInCache, completionHandler] {
                if (auto self = weakSelf.lock()) {
                    self->requestAudio(text, voice, key, saveInCache, completionHandler);
                }
            });
        });
}

void ZVVoiceSynthesis::requestAudio(const std::string& text, ZVVoice voice, const std::string& key,
                                    bool saveInCache, CompletionHandler completionHandler) {
    std::weak_ptr<ZVVoiceSynthesis> weakSelf = weak_from_this();
    ZVTextToSpeech::get(std::make_shared<ZVTextToSpeechRequest>(text, voice),
                        [weakSelf, key, saveInCache, completionHandler](
                            const std::shared_ptr<ZVTextToSpeechResponse>& response) {
                            if (auto self = weakSelf.lock()) {
                                self->receiveAudio(*response, key, saveInCache, completionHandler);
                            }
                        });
}

void ZVVoiceSynthesis::receiveAudio(const ZVTextToSpeechResponse& response, const std::string& key,
                                    bool saveInCache, CompletionHandler completionHandler) {
    fetchingAudio_ = false;
    auto audio = response.audioData();
    if (!audio) {
        report(completionHandler, ZVVoiceSynthesisResponseCode::failed);
        continueWithQueue();
        return;
    }
    if (saveInCache) {
        ZVFileCache::shared()->set(key, *audio);
    }
    completionHandler_ = std::move(completionHandler);
    speakingState_ = ZVVoiceSynthesisSpeakingState::speakingFromLoadedData;
    playAudio(std::move(*audio), key);
}

void ZVVoiceSynthesis::preload(const std::string& text, CompletionHandler completionHandler) {
    if (text.empty()) {
        report(completionHandler, ZVVoiceSynthesisResponseCode::failed);
        return;
    }
    if (!enabled()) {
        return;
    }
    const ZVVoice voice = currentVoice();
    const std::string key = audioKey(text, voice);
    if (ZVFileCache::shared()->get(key)) {
        report(completionHandler, ZVVoiceSynthesisResponseCode::alreadyPreloaded);
        return;
    }
    std::weak_ptr<ZVVoiceSynthesis> weakSelf = weak_from_this();
    ZVConfiguration::waitForConfiguration([weakSelf, text, voice, key, completionHandler] {
        onMainThread([weakSelf, text, voice, key, completionHandler] {
            if (auto self = weakSelf.lock()) {
                self->addPreloadOperation(text, voice, key, completionHandler);
            }
        });
    });
}

void ZVVoiceSynthesis::addPreloadOperation(const std::string& text, ZVVoice voice,
                                           const std::string& key,
                                           CompletionHandler completionHandler) {
    audioPreloadingQueue_->addOperation([text, voice, key, completionHandler] {
        auto response = ZVTextToSpeech::get(std::make_shared<ZVTextToSpeechRequest>(text, voice));
        auto audio = response->audioData();
        if (!audio) {
            report(completionHandler, ZVVoiceSynthesisResponseCode::failed);
            return;
        }
        ZVFileCache::shared()->set(key, *audio);
        report(completionHandler, ZVVoiceSynthesisResponseCode::preloaded);
    });
}

void ZVVoiceSynthesis::unload(const std::string& text, CompletionHandler completionHandler) {
    if (text.empty()) {
        report(completionHandler, ZVVoiceSynthesisResponseCode::failed);
        return;
    }
    ZVFileCache::shared()->unset(audioKey(text, currentVoice()));
    report(completionHandler, ZVVoiceSynthesisResponseCode::removed);
}

void ZVVoiceSynthesis::pause() {
    if (paused_) {
        return;
    }
    paused_ = true;
    queue_.clear();
    if (speakingState_ != ZVVoiceSynthesisSpeakingState::notSpeaking) {
        finishSpeaking();
    }
}

void ZVVoiceSynthesis::resume() {
    if (!paused_) {
        return;
    }
    paused_ = false;
    finishSpeaking();
}

void ZVVoiceSynthesis::audioPlayerDidFinishPlaying(const std::shared_ptr<AVAudioPlayer>&, bool) {
    finishSpeaking();
}

void ZVVoiceSynthesis::audioPlayerDecodeErrorDidOccur(const std::shared_ptr<AVAudioPlayer>&,
                                                      const std::optional<NSError>&) {
    finishSpeaking();
}

void ZVVoiceSynthesis::playAudio(std::string data, const std::string& key) {
    ZVSoundManager::shared();
    const auto& session = AVAudioSession::sharedInstance();
    std::optional<NSError> error;
    if (!session->setCategory(AVAudioSessionCategoryPlayback, kPromptCategoryOptions, &error) ||
        !session->setActive(true, AVAudioSessionSetActiveOptions::none, &error)) {
        playbackDidNotStart(error);
        return;
    }
    auto player = AVAudioPlayer::make(std::move(data), &error);
    if (!player) {
        // Bytes that no player takes are damaged: fetch them afresh next time.
        ZVFileCache::shared()->unset(key);
        playbackDidNotStart(error);
        return;
    }
    player_ = std::move(player);
    player_->setDelegate(std::weak_ptr<AVAudioPlayerDelegate>(shared_from_this()));
    if (voiceRate_ != 1.0f) {
        player_->setRate(voiceRate_);
        player_->setEnableRate(true);
    }
    if (!player_->play()) {
        playbackDidNotStart(NSError(AVFoundationErrorDomain, AVErrorDeviceNotConnected,
                                    {{NSLocalizedDescriptionKey, "The prompt did not start."}}));
    }
}

void ZVVoiceSynthesis::playbackDidNotStart(const std::optional<NSError>& error) {
    if (error) {
        printVoiceFailure(*error);
    }
    finishPrompt(ZVVoiceSynthesisResponseCode::failed);
}

void ZVVoiceSynthesis::finishSpeaking() {
    finishPrompt(finishedCode(speakingState_));
}

void ZVVoiceSynthesis::finishPrompt(std::optional<ZVVoiceSynthesisResponseCode> outcome) {
    auto handler = std::exchange(completionHandler_, nullptr);
    if (outcome) {
        report(handler, *outcome);
    }
    speakingState_ = ZVVoiceSynthesisSpeakingState::notSpeaking;
    continueWithQueue();
}

void ZVVoiceSynthesis::continueWithQueue() {
    while (!queue_.empty()) {
        std::string text = std::move(queue_.front());
        queue_.pop_front();
        if (speak(text, true, nullptr)) {
            return;
        }
    }
    stopAndReleaseAudio();
}

void ZVVoiceSynthesis::stopAndReleaseAudio() {
    if (player_) {
        player_->stop();
        player_.reset();
    }
    if (paused_) {
        return;
    }
    ZVSoundManager::shared();
    std::optional<NSError> error;
    if (!AVAudioSession::sharedInstance()->setActive(
            false, AVAudioSessionSetActiveOptions::notifyOthersOnDeactivation, &error) &&
        error) {
        printVoiceFailure(*error);
    }
}
