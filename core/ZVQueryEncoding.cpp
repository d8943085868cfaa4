#include "core/ZVQueryEncoding.h"

namespace {

bool isUnreserved(unsigned char character) {
    return (character >= 'A' && character <= 'Z') || (character >= 'a' && character <= 'z') ||
           (character >= '0' && character <= '9') || character == '-' || character == '.' ||
           character == '_' || character == '~';
}

}  // namespace

std::string percentEncodedQueryValue(std::string_view text) {
    static constexpr char kHexDigits[] = "0123456789ABCDEF";
    std::string encoded;
    encoded.reserve(text.size());
    for (unsigned char character : text) {
        if (isUnreserved(character)) {
            encoded += static_cast<char>(character);
        } else {
            encoded += '%';
            encoded += kHexDigits[character >> 4];
            encoded += kHexDigits[character & 0x0F];
        }
    }
    return encoded;
}
