#include "tests/support/SineWav.h"

#include <cmath>
#include <cstdint>
#include <numbers>

namespace {

void appendLittleEndian(std::string& out, std::uint32_t value, int bytes) {
    for (int index = 0; index < bytes; ++index) {
        out.push_back(static_cast<char>((value >> (8 * index)) & 0xFF));
    }
}

}  // namespace

std::string sineWav(double seconds, double frequency, int sampleRate, double amplitude) {
    const auto sampleCount = static_cast<std::uint32_t>(std::lround(seconds * sampleRate));
    const std::uint32_t dataSize = sampleCount * 2;
    std::string wav = "RIFF";
    appendLittleEndian(wav, 36 + dataSize, 4);
    wav += "WAVEfmt ";
    appendLittleEndian(wav, 16, 4);
    appendLittleEndian(wav, 1, 2);  // PCM
    appendLittleEndian(wav, 1, 2);  // mono
    appendLittleEndian(wav, sampleRate, 4);
    appendLittleEndian(wav, sampleRate * 2, 4);
    appendLittleEndian(wav, 2, 2);
    appendLittleEndian(wav, 16, 2);
    wav += "data";
    appendLittleEndian(wav, dataSize, 4);
    for (std::uint32_t index = 0; index < sampleCount; ++index) {
        const double phase = 2.0 * std::numbers::pi * frequency * index / sampleRate;
        const auto sample =
            static_cast<std::int16_t>(std::lround(amplitude * 32767 * std::sin(phase)));
        appendLittleEndian(wav, static_cast<std::uint16_t>(sample), 2);
    }
    return wav;
}
