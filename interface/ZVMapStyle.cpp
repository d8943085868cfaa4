#include "interface/ZVMapStyle.h"

#include "core/ZelvanoKit.h"

namespace {

const std::string kScheme = "http://";

std::string serverAddress() {
    std::string address = ZelvanoKit::mapStyleServer();
    return address.starts_with(kScheme) ? address : kScheme + address;
}

}  // namespace

std::string rawValue(ZVMapStyle style) {
    const char* query = style == ZVMapStyle::traffic ? "?traffic=1" : "?traffic=0";
    return serverAddress() + "/map-style.json" + query;
}
