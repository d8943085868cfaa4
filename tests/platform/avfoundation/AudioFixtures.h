#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/SineWav.h"

// Mono 16-bit PCM.
struct PcmAudio {
    int sampleRate = 0;
    std::vector<std::int16_t> samples;

    double seconds() const { return sampleRate > 0 ? double(samples.size()) / sampleRate : 0.0; }
};

// Runs a GStreamer description into a file ("videotestsrc num-buffers=1 ! pngenc") and gives
// the bytes written; nothing when it fails.
std::optional<std::string> gstreamerOutput(const std::string& description);

// Re-encodes WAV bytes with a GStreamer encoder description ("vorbisenc ! oggmux");
// nothing when the encoder is missing or fails.
std::optional<std::string> encodeWav(const std::string& wav, const std::string& encoder);

// Reads mono 16-bit PCM WAV bytes; nothing for anything else.
std::optional<PcmAudio> readWav(const std::string& bytes);

// The tone's frequency, from its zero crossings.
double estimatedFrequency(const PcmAudio& audio);
// The largest sample magnitude as a fraction of full scale.
double peakLevel(const PcmAudio& audio);
