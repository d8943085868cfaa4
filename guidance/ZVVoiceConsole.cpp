#include "guidance/ZVVoiceConsole.h"

#include <iostream>

void printVoiceFailure(const NSError& error) {
    std::cout << "Error Domain=" << error.domain() << " Code=" << error.code() << " \""
              << error.localizedDescription() << "\"";
    if (auto reason = error.localizedFailureReason()) {
        std::cout << " UserInfo={" << NSLocalizedFailureReasonErrorKey << "=" << *reason << "}";
    }
    std::cout << std::endl;
}

void printVoiceFailure(const HTTPURLResponse& response) {
    std::cout << response.description() << std::endl;
}
