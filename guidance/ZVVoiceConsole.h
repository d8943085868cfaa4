#pragma once

#include "platform/foundation/HTTPURLResponse.h"
#include "platform/foundation/NSError.h"

// The developer-only failures of speech (fetches, the audio session, the player) go to the
// console, one line each, and are otherwise ignored.
void printVoiceFailure(const NSError& error);
void printVoiceFailure(const HTTPURLResponse& response);
