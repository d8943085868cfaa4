#pragma once

#include <cstddef>
#include <string>
#include <vector>

// The byte offsets at which the user-perceived characters (extended grapheme clusters) of a UTF-8
// text begin, first 0, in order. Combining marks, spacing marks, variation selectors, emoji
// modifiers and tags stay with the character before them; CR LF, regional-indicator pairs (flags),
// Hangul syllable sequences and emoji joined by ZWJ are one character each. A byte that is not
// part of valid UTF-8 is a character of its own.
std::vector<std::size_t> graphemeClusterStarts(const std::string& utf8);
