#include "platform/avfoundation/AVAudioSession.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RunLoop.h"

namespace {

constexpr std::array knownCategories = {&AVAudioSessionCategoryAmbient,
                                        &AVAudioSessionCategorySoloAmbient,
                                        &AVAudioSessionCategoryPlayback};

bool isKnownCategory(const std::string& category) {
    return std::any_of(knownCategories.begin(), knownCategories.end(),
                       [&](const std::string* known) { return *known == category; });
}

NSError badParameter(const std::string& reason) {
    return NSError(AVAudioSessionErrorDomain, AVAudioSessionErrorCodeBadParam,
                   {{NSLocalizedDescriptionKey, "The audio session refused the setting."},
                    {NSLocalizedFailureReasonErrorKey, reason}});
}

}  // namespace

std::int64_t rawValue(AVAudioSessionInterruptionType type) {
    return static_cast<std::int64_t>(type);
}

std::optional<AVAudioSessionInterruptionType> interruptionTypeFromRawValue(std::int64_t raw) {
    for (auto type :
         {AVAudioSessionInterruptionType::ended, AVAudioSessionInterruptionType::began}) {
        if (rawValue(type) == raw) {
            return type;
        }
    }
    return std::nullopt;
}

std::int64_t rawValue(AVAudioSessionRouteChangeReason reason) {
    return static_cast<std::int64_t>(reason);
}

const std::shared_ptr<AVAudioSession>& AVAudioSession::sharedInstance() {
    // Lives for the process: posts queued to the main thread may still name it at exit.
    static auto* instance = new std::shared_ptr<AVAudioSession>(new AVAudioSession);
    return *instance;
}

bool AVAudioSession::setCategory(const std::string& category, AVAudioSessionCategoryOptions options,
                                 std::optional<NSError>* error) {
    std::optional<NSError> refusal;
    if (!isKnownCategory(category)) {
        refusal = badParameter("Unknown category \"" + category + "\".");
    } else if (options != AVAudioSessionCategoryOptions::none &&
               category != AVAudioSessionCategoryPlayback) {
        refusal = badParameter("Mixing and ducking options need the playback category.");
    }
    if (refusal) {
        if (error != nullptr) {
            *error = refusal;
        }
        return false;
    }
    std::lock_guard lock(mutex_);
    category_ = category;
    categoryOptions_ = options;
    return true;
}

std::string AVAudioSession::category() const {
    std::lock_guard lock(mutex_);
    return category_;
}

AVAudioSessionCategoryOptions AVAudioSession::categoryOptions() const {
    std::lock_guard lock(mutex_);
    return categoryOptions_;
}

bool AVAudioSession::setActive(bool active, AVAudioSessionSetActiveOptions options,
                               std::optional<NSError>* error) {
    std::lock_guard lock(mutex_);
    if (active && activationRefusal_) {
        if (error != nullptr) {
            *error = activationRefusal_;
        }
        return false;
    }
    if (!active) {
        lastDeactivationNotifiedOthers_ =
            options == AVAudioSessionSetActiveOptions::notifyOthersOnDeactivation;
    }
    active_ = active;
    return true;
}

void AVAudioSession::refuseActivation(std::optional<NSError> refusal) {
    std::lock_guard lock(mutex_);
    activationRefusal_ = std::move(refusal);
}

bool AVAudioSession::isActive() const {
    std::lock_guard lock(mutex_);
    return active_;
}

bool AVAudioSession::lastDeactivationNotifiedOthers() const {
    std::lock_guard lock(mutex_);
    return lastDeactivationNotifiedOthers_;
}

float AVAudioSession::outputVolume() const {
    std::lock_guard lock(mutex_);
    return outputVolume_;
}

void AVAudioSession::setOutputVolume(float volume) {
    if (std::isnan(volume)) {
        return;
    }
    std::lock_guard lock(mutex_);
    outputVolume_ = std::clamp(volume, 0.0f, 1.0f);
}

void AVAudioSession::postInterruption(AVAudioSessionInterruptionType type) {
    postOnMainThread(AVAudioSessionInterruptionNotification,
                     {{AVAudioSessionInterruptionTypeKey, rawValue(type)}});
}

void AVAudioSession::postRouteChange(AVAudioSessionRouteChangeReason reason) {
    postOnMainThread(AVAudioSessionRouteChangeNotification,
                     {{AVAudioSessionRouteChangeReasonKey, rawValue(reason)}});
}

void AVAudioSession::postOnMainThread(const std::string& name, UserInfo userInfo) {
    auto post = [session = sharedInstance(), name, userInfo = std::move(userInfo)] {
        NotificationCenter::defaultCenter().post(name, session, userInfo);
    };
    if (RunLoop::isMainThread()) {
        post();
    } else {
        DispatchQueue::main().async(std::move(post));
    }
}
