#include "interface/ZVStringTruncation.h"

#include <cmath>
#include <cstddef>
#include <vector>

#include "interface/ZVGraphemeClusters.h"

namespace {

const std::string kEllipsis = "\u2026";

bool fits(const std::string& text, CGFloat width, const NSStringAttributes& attributes) {
    return sizeWithAttributes(text, attributes).width <= width;
}

}  // namespace

std::string truncate(const std::string& text, CGFloat to,
                     const NSStringAttributes& textFontAttributes) {
    if (std::isnan(to) || to < 0) {
        return {};
    }
    if (fits(text, to, textFontAttributes)) {
        return text;
    }
    const std::vector<std::size_t> starts = graphemeClusterStarts(text);
    const std::size_t count = starts.size();
    // Keeping count - k characters, from k = 2 (the longest candidate) down to the ellipsis alone.
    for (std::size_t k = 2; k <= count; ++k) {
        std::string candidate = text.substr(0, starts[count - k]) + kEllipsis;
        if (fits(candidate, to, textFontAttributes)) {
            return candidate;
        }
    }
    return {};
}
