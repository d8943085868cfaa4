#include "fuzz/FuzzExchange.h"

#include <memory>

#include "platform/foundation/HTTPURLResponse.h"
#include "platform/foundation/URL.h"

ZVBaseResponse::Exchange fuzzedExchange(const std::uint8_t* data, std::size_t size,
                                        const std::string& address, int statusCode) {
    ZVBaseResponse::Exchange exchange;
    exchange.data = std::string(reinterpret_cast<const char*>(data), size);
    exchange.request = std::make_shared<ZVBaseRequest>();
    exchange.response =
        std::make_shared<HTTPURLResponse>(*URL::parse(address), statusCode, HTTPHeaderFields{});
    return exchange;
}
