#include "guidance/ZVUpdate.h"

#include "platform/foundation/HTTPURLResponse.h"
#include "platform/foundation/NSError.h"

namespace {

constexpr int kExpectationFailed = 417;

}  // namespace

std::shared_ptr<URLSessionDataTask> ZVUpdate::post(std::shared_ptr<ZVBaseRequest> request,
                                                   CompletionHandler completionHandler) {
    if (!request || !request->isValid()) {
        NSError emptyBatch(moduleQualifiedName("ZVUpdate"), kExpectationFailed,
                           {{NSLocalizedDescriptionKey,
                             HTTPURLResponse::localizedStringForStatusCode(kExpectationFailed)}});
        auto response =
            ZVBaseResponse::makeUnsent<ZVUpdateResponse>(std::move(request), std::move(emptyBatch));
        if (completionHandler) {
            completionHandler(response);
        }
        return nullptr;
    }
    return send<ZVUpdateResponse>(std::move(request), std::move(completionHandler),
                                  RequestForm::post);
}
