#include "interface/ZVGraphemeClusters.h"

#include <unicode/ubrk.h>
#include <unicode/utext.h>

namespace {

// The length of the well-formed UTF-8 sequence at the offset, or 0 for a byte that starts none
// (a stray continuation byte, a truncated or overlong sequence, a surrogate).
std::size_t sequenceLength(const std::string& utf8, std::size_t at) {
    const auto lead = static_cast<unsigned char>(utf8[at]);
    if (lead < 0x80) {
        return 1;
    }
    if (lead < 0xC2 || lead > 0xF4) {
        return 0;
    }
    const std::size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
    if (at + length > utf8.size()) {
        return 0;
    }
    char32_t value = lead & (0x7F >> length);
    for (std::size_t i = 1; i < length; ++i) {
        const auto next = static_cast<unsigned char>(utf8[at + i]);
        if ((next & 0xC0) != 0x80) {
            return 0;
        }
        value = (value << 6) | (next & 0x3F);
    }
    const char32_t smallest = length == 2 ? 0x80 : length == 3 ? 0x800 : 0x10000;
    const bool valid =
        value >= smallest && value <= 0x10FFFF && !(value >= 0xD800 && value <= 0xDFFF);
    return valid ? length : 0;
}

// ICU's character boundaries within a well-formed run, as offsets into the whole text.
void addClusterStarts(const std::string& utf8, std::size_t first, std::size_t end,
                      std::vector<std::size_t>& starts) {
    UErrorCode status = U_ZERO_ERROR;
    UText* text =
        utext_openUTF8(nullptr, utf8.data() + first, static_cast<int64_t>(end - first), &status);
    UBreakIterator* breaks = ubrk_open(UBRK_CHARACTER, "", nullptr, 0, &status);
    ubrk_setUText(breaks, text, &status);
    if (U_FAILURE(status)) {
        // Without ICU's data every code point stands alone, which still never cuts one.
        for (std::size_t at = first; at < end; at += sequenceLength(utf8, at)) {
            starts.push_back(at);
        }
    } else {
        for (int32_t at = ubrk_first(breaks); at != UBRK_DONE && first + at < end;
             at = ubrk_next(breaks)) {
            starts.push_back(first + static_cast<std::size_t>(at));
        }
    }
    ubrk_close(breaks);
    utext_close(text);
}

}  // namespace

std::vector<std::size_t> graphemeClusterStarts(const std::string& utf8) {
    std::vector<std::size_t> starts;
    std::size_t at = 0;
    while (at < utf8.size()) {
        std::size_t runEnd = at;
        while (runEnd < utf8.size()) {
            const std::size_t length = sequenceLength(utf8, runEnd);
            if (length == 0) {
                break;
            }
            runEnd += length;
        }
        if (runEnd > at) {
            addClusterStarts(utf8, at, runEnd, starts);
            at = runEnd;
        } else {
            starts.push_back(at++);
        }
    }
    return starts;
}
