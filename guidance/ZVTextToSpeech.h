#pragma once

#include <functional>
#include <memory>

#include "core/ZVBaseService.h"
#include "guidance/ZVTextToSpeechRequest.h"
#include "guidance/ZVTextToSpeechResponse.h"

// The text-to-speech service: one prompt text in, its audio out.
class ZVTextToSpeech : public ZVBaseService {
public:
    using CompletionHandler = std::function<void(std::shared_ptr<ZVTextToSpeechResponse>)>;

    // Through the configuration gate; the handler runs on the main queue. Gives the started task
    // when the configuration was already loaded, else nothing.
    static std::shared_ptr<URLSessionDataTask> get(std::shared_ptr<ZVTextToSpeechRequest> request,
                                                   CompletionHandler completionHandler);

    // Blocks the calling thread for the whole exchange (never call it on the main thread or the
    // session's callback queue). Does not wait for the configuration: without a speech root it
    // gives at once a response without audio.
    static std::shared_ptr<ZVTextToSpeechResponse> get(
        std::shared_ptr<ZVTextToSpeechRequest> request);
};
