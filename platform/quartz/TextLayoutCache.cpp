#include "platform/quartz/TextLayoutCache.h"

#include <functional>

std::size_t TextLayoutCache::KeyHash::operator()(const Key& key) const {
    std::size_t hash = std::hash<std::string>()(key.text);
    for (std::size_t part : {std::hash<std::uint64_t>()(key.font),
                             std::hash<CGFloat>()(key.pointSize), std::hash<int>()(key.width)}) {
        hash ^= part + 0x9e3779b97f4a7c15ull + (hash << 6) + (hash >> 2);
    }
    return hash;
}

std::shared_ptr<const TextLayout::LaidOut> TextLayoutCache::find(const Key& key) {
    auto found = index_.find(key);
    if (found == index_.end()) {
        return nullptr;
    }
    entries_.splice(entries_.begin(), entries_, found->second);
    return found->second->second;
}

void TextLayoutCache::insert(Key key, std::shared_ptr<const TextLayout::LaidOut> lines) {
    if (capacity_ == 0) {
        return;
    }
    if (auto held = index_.find(key); held != index_.end()) {
        held->second->second = std::move(lines);
        entries_.splice(entries_.begin(), entries_, held->second);
        return;
    }
    if (entries_.size() == capacity_) {
        index_.erase(entries_.back().first);
        entries_.pop_back();
    }
    entries_.emplace_front(std::move(key), std::move(lines));
    index_.emplace(entries_.front().first, entries_.begin());
}

void TextLayoutCache::clear() {
    index_.clear();
    entries_.clear();
}
