#pragma once

#include <cstddef>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <utility>

// Runs the speech synthesiser (espeak-ng) for one text and voice and keeps what it made. The
// synthesiser is started without a shell and reads the text from its standard input, so no
// text can be taken for an option or a command.
class SpeechSynthesizer {
public:
    static constexpr std::size_t cacheLimit = 512;

    explicit SpeechSynthesizer(std::string command);

    // WAV bytes with the header's sizes filled in; none when the synthesiser cannot be run or
    // makes no audio.
    std::optional<std::string> synthesize(const std::string& text, const std::string& voice);
    // How many times the synthesiser has run (answers from the cache do not count).
    std::size_t runCount() const;

    // Writes the real sizes into a WAV header that a stream writer left open-ended.
    static void finishWaveHeader(std::string& wave);

private:
    std::optional<std::string> run(const std::string& text, const std::string& voice) const;

    std::string command_;
    mutable std::mutex mutex_;
    std::map<std::pair<std::string, std::string>, std::string> cache_;
    std::size_t runs_ = 0;
};
