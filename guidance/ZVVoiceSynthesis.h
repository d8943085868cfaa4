#pragma once

#include <atomic>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "guidance/ZVTextToSpeechResponse.h"
#include "guidance/ZVVoice.h"
#include "platform/avfoundation/AVAudioPlayer.h"
#include "platform/avfoundation/AVAudioPlayerDelegate.h"
#include "platform/foundation/OperationQueue.h"

// The user default that switches speech on and off.
inline const std::string ZVVoiceSynthesisEnabled = "ZVVoiceSynthesisEnabled";
// The cache file of a prompt: the MD5 digest of its text (lower-case hexadecimal), then the
// voice's name.
inline const std::string ZVVoiceSynthesisAudioKeyFormat = "audio_cache_%@_%@";

// What became of a say, preload or unload.
enum class ZVVoiceSynthesisResponseCode {
    failed,
    notPlayedVolumeAtZero,
    notPlayedInPause,
    queued,
    loadedFromFileCache,
    loadedFromLyraService,
    preloaded,
    alreadyPreloaded,
    removed,
};

enum class ZVVoiceSynthesisSpeakingState {
    notSpeaking,
    speakingFromFileCache,
    speakingFromLoadedData,
};

// Speaks prompt texts one at a time with audio from the speech service, kept in the file cache.
// It lives in a shared_ptr. Its prompt state is used on the main thread only: say, pause and
// resume are called there, and fetched audio and the player's callbacks arrive there. Preloads
// run on a pool of at most five workers and call their handlers there.
class ZVVoiceSynthesis : public AVAudioPlayerDelegate,
                         public std::enable_shared_from_this<ZVVoiceSynthesis> {
public:
    using CompletionHandler = std::function<void(ZVVoiceSynthesisResponseCode)>;

    // The process's speaker, made on first use; a host may replace it. Safe from any thread.
    static std::shared_ptr<ZVVoiceSynthesis> shared();
    static void setShared(std::shared_ptr<ZVVoiceSynthesis> speaker);

    // Stored in the user defaults; false until start-up registers its default.
    static bool enabled();
    static void setEnabled(bool enabled);

    // Removes every cached prompt.
    static void deleteAudioCache();
    // The cache file name of a text spoken by a voice.
    static std::string audioKey(const std::string& text, ZVVoice voice);

    ZVVoiceSynthesis();

    // Safe from any thread.
    ZVVoice currentVoice() const { return currentVoice_.load(); }
    void setCurrentVoice(ZVVoice voice) { currentVoice_.store(voice); }

    float voiceRate() const { return voiceRate_; }
    void setVoiceRate(float rate) { voiceRate_ = rate; }
    const std::shared_ptr<AVAudioPlayer>& player() const { return player_; }
    const std::deque<std::string>& queue() const { return queue_; }
    bool paused() const { return paused_; }
    ZVVoiceSynthesisSpeakingState speakingState() const { return speakingState_; }

    // Plays the text's cached audio, or fetches, plays and (with saveInCache) keeps it. While a
    // prompt is playing or its audio is being fetched, the text waits in the queue and is later
    // spoken with saving and without a handler. The handler is called at most once.
    void say(const std::string& text, bool saveInCache = true,
             CompletionHandler completionHandler = nullptr);
    // Fetches the text's audio into the cache in the background.
    void preload(const std::string& text, CompletionHandler completionHandler = nullptr);
    // Removes the text's cached audio.
    void unload(const std::string& text, CompletionHandler completionHandler = nullptr);

    // Ends the prompt being spoken, drops the queue and refuses every text until resume().
    void pause();
    // Accepts texts again and lets the audio session go.
    void resume();

    void audioPlayerDidFinishPlaying(const std::shared_ptr<AVAudioPlayer>& player,
                                     bool successfully) override;
    void audioPlayerDecodeErrorDidOccur(const std::shared_ptr<AVAudioPlayer>& player,
                                        const std::optional<NSError>& error) override;

private:
    // Runs say's checks; false when the text was refused.
    bool speak(const std::string& text, bool saveInCache, CompletionHandler completionHandler);
    void fetchAudio(const std::string& text, ZVVoice voice, const std::string& key,
                    bool saveInCache, CompletionHandler completionHandler);
    void requestAudio(const std::string& text, ZVVoice voice, const std::string& key,
                      bool saveInCache, CompletionHandler completionHandler);
    void receiveAudio(const ZVTextToSpeechResponse& response, const std::string& key,
                      bool saveInCache, CompletionHandler completionHandler);
    void addPreloadOperation(const std::string& text, ZVVoice voice, const std::string& key,
                             CompletionHandler completionHandler);
    void playAudio(std::string data, const std::string& key);
    void playbackDidNotStart(const std::optional<NSError>& error);
    void finishSpeaking();
    // Reports the prompt's outcome (when there is one) and goes on with the queue.
    void finishPrompt(std::optional<ZVVoiceSynthesisResponseCode> outcome);
    // Speaks the next queued text that is accepted; with none left, lets the audio go.
    void continueWithQueue();
    void stopAndReleaseAudio();

    std::atomic<ZVVoice> currentVoice_{ZVDefaultVoice};
    std::unique_ptr<OperationQueue> audioPreloadingQueue_;
    std::shared_ptr<AVAudioPlayer> player_;
    std::deque<std::string> queue_;
    bool paused_ = false;
    ZVVoiceSynthesisSpeakingState speakingState_ = ZVVoiceSynthesisSpeakingState::notSpeaking;
    float voiceRate_ = 1.25f;
    CompletionHandler completionHandler_;
    // A prompt's audio is on its way: the speaker is busy although nothing plays yet.
    bool fetchingAudio_ = false;
};
