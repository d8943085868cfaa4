#include "guidance/ZVRouteAudioPreload.h"

#include "guidance/ZVVoiceSynthesis.h"

void preloadAudio(const ZVRoute& route) {
    for (const auto& point : route.points()) {
        auto texts = point->say();
        if (!texts) {
            continue;
        }
        for (const auto& text : *texts) {
            ZVVoiceSynthesis::shared()->preload(text);
        }
    }
}
