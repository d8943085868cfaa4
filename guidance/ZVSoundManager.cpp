#include "guidance/ZVSoundManager.h"

#include <cstdint>

#include "guidance/ZVVoiceSynthesis.h"
#include "platform/avfoundation/AVAudioSession.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RunLoop.h"

namespace {

void pauseOrResumeSpeaker(AVAudioSessionInterruptionType type) {
    auto speaker = ZVVoiceSynthesis::shared();
    if (type == AVAudioSessionInterruptionType::began) {
        speaker->pause();
    } else {
        speaker->resume();
    }
}

}  // namespace

const std::shared_ptr<ZVSoundManager>& ZVSoundManager::shared() {
    static const std::shared_ptr<ZVSoundManager>* instance = [] {
        auto* manager = new std::shared_ptr<ZVSoundManager>(new ZVSoundManager);
        (*manager)->observe();
        return manager;
    }();
    return *instance;
}

void ZVSoundManager::observe() {
    auto& center = NotificationCenter::defaultCenter();
    center.addObserver(shared_from_this(), &ZVSoundManager::handleRouteChange,
                       AVAudioSessionRouteChangeNotification);
    center.addObserver(shared_from_this(), &ZVSoundManager::handleInterruption,
                       AVAudioSessionInterruptionNotification);
}

void ZVSoundManager::handleRouteChange(const Notification&) {}

void ZVSoundManager::handleInterruption(const Notification& notification) {
    if (notification.userInfo.empty()) {
        return;
    }
    const auto* raw = notification.userInfoValue<std::int64_t>(AVAudioSessionInterruptionTypeKey);
    if (raw == nullptr) {
        return;
    }
    auto type = interruptionTypeFromRawValue(*raw);
    if (!type) {
        return;
    }
    // The speaker's state lives on the main thread, whichever thread posted.
    if (RunLoop::isMainThread()) {
        pauseOrResumeSpeaker(*type);
    } else {
        DispatchQueue::main().async([type = *type] { pauseOrResumeSpeaker(type); });
    }
}
