#pragma once

#include <array>
#include <string>

// A random (version 4) universally unique identifier.
class UUID {
public:
    UUID();

    // 36 characters, upper-case hexadecimal with hyphens.
    std::string uuidString() const;

private:
    std::array<unsigned char, 16> bytes_;
};
