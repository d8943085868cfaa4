#include "guidance/ZVTextToSpeech.h"

std::shared_ptr<URLSessionDataTask> ZVTextToSpeech::get(
    std::shared_ptr<ZVTextToSpeechRequest> request, CompletionHandler completionHandler) {
    return send<ZVTextToSpeechResponse>(std::move(request), std::move(completionHandler));
}

std::shared_ptr<ZVTextToSpeechResponse> ZVTextToSpeech::get(
    std::shared_ptr<ZVTextToSpeechRequest> request) {
    auto urlRequest = request->request();
    if (!urlRequest) {
        return ZVBaseResponse::makeUnsent<ZVTextToSpeechResponse>(std::move(request));
    }
    auto result = sharedSession().synchronousDataTask(std::move(*urlRequest));
    return ZVBaseResponse::make<ZVTextToSpeechResponse>(
        ZVBaseResponse::Exchange{std::move(result.data), std::move(request),
                                 std::move(result.response), std::move(result.error), nullptr});
}
