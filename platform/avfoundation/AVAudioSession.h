#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "platform/foundation/NSError.h"
#include "platform/foundation/Notification.h"

inline const std::string AVAudioSessionCategoryAmbient = "AVAudioSessionCategoryAmbient";
inline const std::string AVAudioSessionCategorySoloAmbient = "AVAudioSessionCategorySoloAmbient";
inline const std::string AVAudioSessionCategoryPlayback = "AVAudioSessionCategoryPlayback";

inline const std::string AVAudioSessionErrorDomain = "AVAudioSessionErrorDomain";
enum AVAudioSessionErrorCode : std::int64_t { AVAudioSessionErrorCodeBadParam = -50 };

// Posted on the main thread; object: the session.
inline const std::string AVAudioSessionInterruptionNotification =
    "AVAudioSessionInterruptionNotification";
inline const std::string AVAudioSessionRouteChangeNotification =
    "AVAudioSessionRouteChangeNotification";
// userInfo keys; their values are std::int64_t raw values.
inline const std::string AVAudioSessionInterruptionTypeKey = "AVAudioSessionInterruptionTypeKey";
inline const std::string AVAudioSessionRouteChangeReasonKey = "AVAudioSessionRouteChangeReasonKey";

enum class AVAudioSessionInterruptionType : std::int64_t { ended = 0, began = 1 };
enum class AVAudioSessionRouteChangeReason : std::int64_t {
    unknown = 0,
    newDeviceAvailable = 1,
    oldDeviceUnavailable = 2,
    categoryChange = 3,
};

std::int64_t rawValue(AVAudioSessionInterruptionType type);
std::optional<AVAudioSessionInterruptionType> interruptionTypeFromRawValue(std::int64_t raw);
std::int64_t rawValue(AVAudioSessionRouteChangeReason reason);

// Option sets: combine with |, test with &.
enum class AVAudioSessionCategoryOptions : std::uint64_t {
    none = 0,
    mixWithOthers = 0x1,
    duckOthers = 0x2,
    interruptSpokenAudioAndMixWithOthers = 0x11,
};
enum class AVAudioSessionSetActiveOptions : std::uint64_t {
    none = 0,
    notifyOthersOnDeactivation = 0x1,
};

constexpr AVAudioSessionCategoryOptions operator|(AVAudioSessionCategoryOptions a,
                                                  AVAudioSessionCategoryOptions b) {
    return AVAudioSessionCategoryOptions(std::uint64_t(a) | std::uint64_t(b));
}
constexpr AVAudioSessionCategoryOptions operator&(AVAudioSessionCategoryOptions a,
                                                  AVAudioSessionCategoryOptions b) {
    return AVAudioSessionCategoryOptions(std::uint64_t(a) & std::uint64_t(b));
}

// The process's audio session. Linux has no system-wide audio policy to negotiate with, so the
// session keeps what the process asked for; the output volume is a setting (1.0 unless a host or
// test sets it), and interruptions and route changes are posted by the host (postInterruption,
// postRouteChange) since no system event brings them. Safe to use from any thread.
class AVAudioSession {
public:
    static const std::shared_ptr<AVAudioSession>& sharedInstance();

    // Fails with AVAudioSessionErrorCodeBadParam for an unknown category, or for mixing and
    // ducking options on a category other than playback.
    bool setCategory(const std::string& category, AVAudioSessionCategoryOptions options,
                     std::optional<NSError>* error = nullptr);
    std::string category() const;
    AVAudioSessionCategoryOptions categoryOptions() const;

    // notifyOthersOnDeactivation counts only when deactivating.
    bool setActive(bool active,
                   AVAudioSessionSetActiveOptions options = AVAudioSessionSetActiveOptions::none,
                   std::optional<NSError>* error = nullptr);
    bool isActive() const;
    // While set, activating fails with this error: the host's stand-in for a system that keeps
    // the audio to itself (no Linux audio policy refuses on its own).
    void refuseActivation(std::optional<NSError> refusal);
    // Whether the last deactivation asked to notify the other audio users.
    bool lastDeactivationNotifiedOthers() const;

    // 0.0 to 1.0.
    float outputVolume() const;
    void setOutputVolume(float volume);

    // Post on the main thread: at once when called there, else queued to it.
    void postInterruption(AVAudioSessionInterruptionType type);
    void postRouteChange(AVAudioSessionRouteChangeReason reason);

private:
    AVAudioSession() = default;
    void postOnMainThread(const std::string& name, UserInfo userInfo);

    mutable std::mutex mutex_;
    std::string category_ = AVAudioSessionCategorySoloAmbient;
    AVAudioSessionCategoryOptions categoryOptions_ = AVAudioSessionCategoryOptions::none;
    bool active_ = false;
    std::optional<NSError> activationRefusal_;
    bool lastDeactivationNotifiedOthers_ = false;
    float outputVolume_ = 1.0f;
};
