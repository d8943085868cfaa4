#pragma once

#include <string>
#include <string_view>

// Message digests as lower-case hexadecimal text.
class Digest {
public:
    static std::string md5Hex(std::string_view bytes);
    static std::string sha256Hex(std::string_view bytes);
};
