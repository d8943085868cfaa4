#include "platform/quartz/TextLayout.h"

#include <algorithm>

#include "platform/quartz/CGFont.h"
#include "platform/quartz/UIFont.h"

namespace {

constexpr char32_t kReplacement = 0xFFFD;
// Lets a line that fits exactly survive rounding.
constexpr CGFloat kFitTolerance = 1e-6;

bool isSpace(char32_t c) {
    return c == U' ' || c == U'\t';
}

bool isLineBreak(char32_t c) {
    return c == U'\n' || c == U'\r' || c == 0x2028 || c == 0x2029;
}

std::vector<std::u32string> splitParagraphs(const std::u32string& text) {
    std::vector<std::u32string> paragraphs(1);
    for (size_t i = 0; i < text.size(); ++i) {
        if (!isLineBreak(text[i])) {
            paragraphs.back().push_back(text[i]);
            continue;
        }
        if (text[i] == U'\r' && i + 1 < text.size() && text[i + 1] == U'\n') {
            ++i;
        }
        paragraphs.emplace_back();
    }
    return paragraphs;
}

}  // namespace

std::u32string TextLayout::decodeUTF8(const std::string& utf8) {
    std::u32string result;
    size_t i = 0;
    while (i < utf8.size()) {
        auto lead = static_cast<unsigned char>(utf8[i]);
        int length = lead < 0x80           ? 1
                     : (lead >> 5) == 0x6  ? 2
                     : (lead >> 4) == 0xE  ? 3
                     : (lead >> 3) == 0x1E ? 4
                                           : 0;
        if (length == 0 || i + length > utf8.size()) {
            result.push_back(kReplacement);
            ++i;
            continue;
        }
        char32_t code = length == 1 ? lead : lead & (0x7F >> length);
        bool valid = true;
        for (int k = 1; k < length && valid; ++k) {
            auto next = static_cast<unsigned char>(utf8[i + k]);
            valid = (next & 0xC0) == 0x80;
            code = (code << 6) | (next & 0x3F);
        }
        static const char32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
        valid = valid && code >= kSmallest[length] && code <= 0x10FFFF &&
                !(code >= 0xD800 && code <= 0xDFFF);
        if (!valid) {
            result.push_back(kReplacement);
            ++i;
            continue;
        }
        result.push_back(code);
        i += length;
    }
    return result;
}

TextLayout::TextLayout(const std::string& utf8, std::shared_ptr<UIFont> font, CGFloat width)
    : font_(std::move(font)) {
    if (!font_ || utf8.empty()) {
        return;
    }
    for (const std::u32string& paragraph : splitParagraphs(decodeUTF8(utf8))) {
        layOutParagraph(paragraph, width);
    }
}

void TextLayout::layOutParagraph(const std::u32string& paragraph, CGFloat width) {
    size_t count = paragraph.size();
    if (count == 0) {
        lines_.emplace_back();
        return;
    }
    CGFloat size = font_->pointSize();
    std::vector<CGFont::ShapedGlyph> glyphs = font_->graphicsFont()->shape(paragraph);

    // Advances gathered at the first code point of each cluster; breaks fall only there.
    std::vector<CGFloat> clusterAdvance(count + 1, 0);
    std::vector<bool> clusterStart(count + 1, false);
    clusterStart[count] = true;
    for (const auto& glyph : glyphs) {
        size_t cluster = std::min<size_t>(glyph.cluster, count - 1);
        clusterAdvance[cluster] += glyph.advance * size;
        clusterStart[cluster] = true;
    }
    std::vector<CGFloat> offset(count + 1, 0);
    for (size_t i = 0; i < count; ++i) {
        offset[i + 1] = offset[i] + clusterAdvance[i];
    }
    auto trimmedEnd = [&](size_t start, size_t end) {
        while (end > start && isSpace(paragraph[end - 1])) {
            --end;
        }
        return end;
    };
    auto widthOf = [&](size_t start, size_t end) {
        return offset[trimmedEnd(start, end)] - offset[start];
    };
    auto fits = [&](size_t start, size_t end) {
        return widthOf(start, end) <= width + kFitTolerance;
    };

    size_t start = 0;
    size_t glyphIndex = 0;
    while (start < count) {
        size_t end = 0;
        for (size_t candidate = start + 1; candidate <= count; ++candidate) {
            bool wordBreak = candidate == count ||
                             (isSpace(paragraph[candidate - 1]) && !isSpace(paragraph[candidate]));
            if (!wordBreak || !clusterStart[candidate] || trimmedEnd(start, candidate) == start) {
                continue;
            }
            if (!fits(start, candidate)) {
                break;
            }
            end = candidate;
        }
        if (end == 0) {
            end = start + 1;
            while (end < count && !clusterStart[end]) {
                ++end;
            }
            for (size_t candidate = end + 1; candidate <= count; ++candidate) {
                if (!clusterStart[candidate]) {
                    continue;
                }
                if (!fits(start, candidate)) {
                    break;
                }
                end = candidate;
            }
        }

        Line line;
        line.width = widthOf(start, end);
        CGFloat pen = 0;
        for (; glyphIndex < glyphs.size() && glyphs[glyphIndex].cluster < end; ++glyphIndex) {
            const auto& glyph = glyphs[glyphIndex];
            line.glyphs.push_back({glyph.glyph, pen + glyph.xOffset * size, -glyph.yOffset * size});
            pen += glyph.advance * size;
        }
        lines_.push_back(std::move(line));
        start = end;
    }
}

CGFloat TextLayout::width() const {
    CGFloat widest = 0;
    for (const Line& line : lines_) {
        widest = std::max(widest, line.width);
    }
    return widest;
}

CGFloat TextLayout::height() const {
    return font_ ? font_->lineHeight() * static_cast<CGFloat>(lines_.size()) : 0;
}
