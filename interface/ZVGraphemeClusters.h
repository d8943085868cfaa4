#pragma once

#include <cstddef>
#include <string>
#include <vector>

// The byte offsets at which the user-perceived characters (Unicode's extended grapheme clusters,
// as ICU finds them) of a UTF-8 text begin, first 0, in order: marks stay with their base,
// prepended marks with what follows, and CR LF, flags, Hangul syllables, emoji joined by ZWJ and
// Indic conjuncts are one character each. A byte that is not part of valid UTF-8 is a character
// of its own.
std::vector<std::size_t> graphemeClusterStarts(const std::string& utf8);
