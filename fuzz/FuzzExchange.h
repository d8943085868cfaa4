#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "core/ZVBaseResponse.h"

// The exchange the URL session hands to a response for a reply of the given status whose body is
// the fuzzer's bytes. The request was never stamped, so no log record is sent for it.
ZVBaseResponse::Exchange fuzzedExchange(const std::uint8_t* data, std::size_t size,
                                        const std::string& address, int statusCode = 200);
