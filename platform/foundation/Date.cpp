#include "platform/foundation/Date.h"

#include <chrono>

#include "platform/foundation/Clock.h"

Date Date::now() {
    auto sinceEpoch = Clock::current()->now().time_since_epoch();
    return Date(std::chrono::duration<double>(sinceEpoch).count());
}
