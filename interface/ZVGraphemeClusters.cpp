#include "interface/ZVGraphemeClusters.h"

#include <cstdint>

#include <hb.h>

namespace {

struct CodePoint {
    char32_t value;
    std::size_t offset;
};

// Ill-formed input (a stray continuation byte, a truncated or overlong sequence, a surrogate)
// yields U+FFFD for one byte, so every byte belongs to exactly one code point.
std::vector<CodePoint> decode(const std::string& utf8) {
    std::vector<CodePoint> codePoints;
    std::size_t at = 0;
    while (at < utf8.size()) {
        const auto lead = static_cast<unsigned char>(utf8[at]);
        std::size_t length = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
        char32_t value = length == 1 ? lead : lead & (0x7F >> length);
        bool valid = (lead < 0x80 || lead >= 0xC2) && lead <= 0xF4 && at + length <= utf8.size();
        for (std::size_t i = 1; valid && i < length; ++i) {
            const auto next = static_cast<unsigned char>(utf8[at + i]);
            valid = (next & 0xC0) == 0x80;
            value = (value << 6) | (next & 0x3F);
        }
        const char32_t smallest = length == 2 ? 0x80 : length == 3 ? 0x800 : 0x10000;
        valid = valid && (length == 1 || value >= smallest) && value <= 0x10FFFF &&
                !(value >= 0xD800 && value <= 0xDFFF);
        if (!valid) {
            length = 1;
            value = 0xFFFD;
        }
        codePoints.push_back({value, at});
        at += length;
    }
    return codePoints;
}

enum class Kind {
    cr,
    lf,
    control,
    extend,
    zwj,
    regionalIndicator,
    spacingMark,
    hangulL,
    hangulV,
    hangulT,
    hangulLV,
    hangulLVT,
    pictographic,
    other,
};

bool inRange(char32_t c, char32_t first, char32_t last) {
    return c >= first && c <= last;
}

Kind hangulKind(char32_t c) {
    if (inRange(c, 0x1100, 0x115F) || inRange(c, 0xA960, 0xA97C)) {
        return Kind::hangulL;
    }
    if (inRange(c, 0x1160, 0x11A7) || inRange(c, 0xD7B0, 0xD7C6)) {
        return Kind::hangulV;
    }
    if (inRange(c, 0x11A8, 0x11FF) || inRange(c, 0xD7CB, 0xD7FB)) {
        return Kind::hangulT;
    }
    if (inRange(c, 0xAC00, 0xD7A3)) {
        return (c - 0xAC00) % 28 == 0 ? Kind::hangulLV : Kind::hangulLVT;
    }
    return Kind::other;
}

Kind kindOf(char32_t c) {
    if (c == U'\r') {
        return Kind::cr;
    }
    if (c == U'\n') {
        return Kind::lf;
    }
    if (c == 0x200D) {
        return Kind::zwj;
    }
    if (inRange(c, 0x1F1E6, 0x1F1FF)) {
        return Kind::regionalIndicator;
    }
    // Emoji modifiers, ZWNJ, halfwidth sound marks and tags extend without being marks.
    if (inRange(c, 0x1F3FB, 0x1F3FF) || c == 0x200C || inRange(c, 0xFF9E, 0xFF9F) ||
        inRange(c, 0xE0020, 0xE007F)) {
        return Kind::extend;
    }
    if (const Kind hangul = hangulKind(c); hangul != Kind::other) {
        return hangul;
    }
    switch (hb_unicode_general_category(hb_unicode_funcs_get_default(), c)) {
        case HB_UNICODE_GENERAL_CATEGORY_CONTROL:
        case HB_UNICODE_GENERAL_CATEGORY_LINE_SEPARATOR:
        case HB_UNICODE_GENERAL_CATEGORY_PARAGRAPH_SEPARATOR:
            return Kind::control;
        case HB_UNICODE_GENERAL_CATEGORY_NON_SPACING_MARK:
        case HB_UNICODE_GENERAL_CATEGORY_ENCLOSING_MARK:
            return Kind::extend;
        case HB_UNICODE_GENERAL_CATEGORY_SPACING_MARK:
            return Kind::spacingMark;
        case HB_UNICODE_GENERAL_CATEGORY_OTHER_SYMBOL:
            return Kind::pictographic;
        default:
            return Kind::other;
    }
}

struct State {
    Kind previous;
    // The cluster so far is a pictograph followed only by extenders.
    bool pictographicRun;
    // Regional indicators seen in a row just before.
    int regionalIndicators;
};

bool isBoundary(const State& state, Kind next) {
    const Kind previous = state.previous;
    if (previous == Kind::cr && next == Kind::lf) {
        return false;
    }
    if (previous == Kind::cr || previous == Kind::lf || previous == Kind::control ||
        next == Kind::cr || next == Kind::lf || next == Kind::control) {
        return true;
    }
    switch (previous) {
        case Kind::hangulL:
            if (next == Kind::hangulL || next == Kind::hangulV || next == Kind::hangulLV ||
                next == Kind::hangulLVT) {
                return false;
            }
            break;
        case Kind::hangulLV:
        case Kind::hangulV:
            if (next == Kind::hangulV || next == Kind::hangulT) {
                return false;
            }
            break;
        case Kind::hangulLVT:
        case Kind::hangulT:
            if (next == Kind::hangulT) {
                return false;
            }
            break;
        default:
            break;
    }
    if (next == Kind::extend || next == Kind::zwj || next == Kind::spacingMark) {
        return false;
    }
    if (previous == Kind::zwj && state.pictographicRun && next == Kind::pictographic) {
        return false;
    }
    if (previous == Kind::regionalIndicator && next == Kind::regionalIndicator) {
        return state.regionalIndicators % 2 == 0;
    }
    return true;
}

State advance(const State& state, Kind next, bool boundary) {
    State after{next, false, next == Kind::regionalIndicator ? state.regionalIndicators + 1 : 0};
    if (next == Kind::pictographic) {
        after.pictographicRun = true;
    } else if (!boundary && (next == Kind::extend || next == Kind::zwj)) {
        after.pictographicRun = state.pictographicRun;
    }
    return after;
}

}  // namespace

std::vector<std::size_t> graphemeClusterStarts(const std::string& utf8) {
    std::vector<std::size_t> starts;
    State state{Kind::control, false, 0};
    for (const CodePoint& codePoint : decode(utf8)) {
        const Kind kind = kindOf(codePoint.value);
        const bool boundary = starts.empty() || isBoundary(state, kind);
        if (boundary) {
            starts.push_back(codePoint.offset);
        }
        state = advance(state, kind, boundary);
    }
    return starts;
}
