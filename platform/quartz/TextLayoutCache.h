#pragma once

#include <cstddef>
#include <cstdint>
#include <list>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>

#include "platform/quartz/TextLayout.h"

// The most recently used laid-out texts, so that text measured again (a banner's street name on
// every fix, a map's labels on every frame) is not shaped again. An entry is keyed by all that
// decides its lines: the font, its size, the width in Pango's units (negative when unlimited)
// and the text. Not locked itself: TextFontMap's lock guards it.
class TextLayoutCache {
public:
    struct Key {
        std::uint64_t font = 0;
        CGFloat pointSize = 0;
        int width = -1;
        std::string text;

        bool operator==(const Key&) const = default;
    };

    explicit TextLayoutCache(std::size_t capacity) : capacity_(capacity) {}

    // Null when the key is not held; a found entry becomes the most recently used.
    std::shared_ptr<const TextLayout::LaidOut> find(const Key& key);
    // Holds the lines under the key, dropping the least recently used entry when full.
    void insert(Key key, std::shared_ptr<const TextLayout::LaidOut> lines);
    // Every entry: a font added to the map may change which fallback fonts text gets.
    void clear();
    std::size_t size() const { return entries_.size(); }

private:
    struct KeyHash {
        std::size_t operator()(const Key& key) const;
    };
    using Entry = std::pair<Key, std::shared_ptr<const TextLayout::LaidOut>>;

    std::size_t capacity_;
    // Most recently used first.
    std::list<Entry> entries_;
    std::unordered_map<Key, std::list<Entry>::iterator, KeyHash> index_;
};
