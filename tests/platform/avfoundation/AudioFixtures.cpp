#include "tests/platform/avfoundation/AudioFixtures.h"

#include <gst/gst.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>

#include <unistd.h>

namespace {

std::uint32_t readLittleEndian(const std::string& bytes, std::size_t offset, int count) {
    std::uint32_t value = 0;
    for (int index = 0; index < count; ++index) {
        value |= std::uint32_t(static_cast<unsigned char>(bytes[offset + index])) << (8 * index);
    }
    return value;
}

// A file name of its own, removed with the object.
class TemporaryFile {
public:
    TemporaryFile() {
        char pattern[] = "/tmp/zv-avf-fixture-XXXXXX";
        const int descriptor = mkstemp(pattern);
        if (descriptor >= 0) {
            close(descriptor);
            path = pattern;
        }
    }
    ~TemporaryFile() { std::remove(path.c_str()); }
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;

    std::string read() const {
        std::ifstream file(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(file), {});
    }

    std::string path;
};

bool waitForEndOfStream(GstElement* pipeline) {
    GstBus* bus = gst_element_get_bus(pipeline);
    GstMessage* message = gst_bus_timed_pop_filtered(
        bus, 10 * GST_SECOND, static_cast<GstMessageType>(GST_MESSAGE_EOS | GST_MESSAGE_ERROR));
    const bool ended = message != nullptr && GST_MESSAGE_TYPE(message) == GST_MESSAGE_EOS;
    if (message != nullptr) {
        gst_message_unref(message);
    }
    gst_object_unref(bus);
    return ended;
}

}  // namespace

std::optional<std::string> gstreamerOutput(const std::string& description) {
    gst_init(nullptr, nullptr);
    TemporaryFile output;
    GError* error = nullptr;
    GstElement* pipeline =
        gst_parse_launch((description + " ! filesink location=" + output.path).c_str(), &error);
    bool ended = false;
    if (error == nullptr) {
        gst_element_set_state(pipeline, GST_STATE_PLAYING);
        ended = waitForEndOfStream(pipeline);
        gst_element_set_state(pipeline, GST_STATE_NULL);
    } else {
        g_error_free(error);
    }
    if (pipeline != nullptr) {
        gst_object_unref(pipeline);
    }
    std::string bytes = output.read();
    if (!ended || bytes.empty()) {
        return std::nullopt;
    }
    return bytes;
}

std::optional<std::string> encodeWav(const std::string& wav, const std::string& encoder) {
    TemporaryFile input;
    std::ofstream(input.path, std::ios::binary) << wav;
    return gstreamerOutput("filesrc location=" + input.path + " ! wavparse ! audioconvert ! " +
                           encoder);
}

std::optional<PcmAudio> readWav(const std::string& bytes) {
    if (bytes.size() < 12 || bytes.compare(0, 4, "RIFF") != 0 || bytes.compare(8, 4, "WAVE") != 0) {
        return std::nullopt;
    }
    PcmAudio audio;
    bool monoSixteenBit = false;
    for (std::size_t offset = 12; offset + 8 <= bytes.size();) {
        const std::string id = bytes.substr(offset, 4);
        const std::size_t size = std::min<std::size_t>(readLittleEndian(bytes, offset + 4, 4),
                                                       bytes.size() - offset - 8);
        const std::size_t body = offset + 8;
        if (id == "fmt " && size >= 16) {
            monoSixteenBit = readLittleEndian(bytes, body + 2, 2) == 1 &&
                             readLittleEndian(bytes, body + 14, 2) == 16;
            audio.sampleRate = static_cast<int>(readLittleEndian(bytes, body + 4, 4));
        } else if (id == "data" && monoSixteenBit) {
            audio.samples.resize(size / 2);
            std::memcpy(audio.samples.data(), bytes.data() + body, audio.samples.size() * 2);
            return audio;
        }
        offset = body + size + (size % 2);
    }
    return std::nullopt;
}

double estimatedFrequency(const PcmAudio& audio) {
    std::size_t crossings = 0;
    for (std::size_t index = 1; index < audio.samples.size(); ++index) {
        if ((audio.samples[index - 1] < 0) != (audio.samples[index] < 0)) {
            ++crossings;
        }
    }
    return audio.seconds() > 0 ? crossings / 2.0 / audio.seconds() : 0.0;
}

double peakLevel(const PcmAudio& audio) {
    int peak = 0;
    for (auto sample : audio.samples) {
        peak = std::max(peak, std::abs(int(sample)));
    }
    return peak / 32767.0;
}
