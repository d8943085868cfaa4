#include "platform/mapview/MapTileCache.h"

#include "platform/mapview/MapTile.h"

MapTileCache::MapTileCache(std::size_t capacityBytes) : capacity_(capacityBytes) {}

std::shared_ptr<const MapTile> MapTileCache::tile(const std::string& key) {
    auto found = entries_.find(key);
    if (found == entries_.end()) {
        return nullptr;
    }
    uses_.splice(uses_.begin(), uses_, found->second.use);
    return found->second.tile;
}

void MapTileCache::insert(const std::string& key, std::shared_ptr<const MapTile> tile) {
    if (!tile) {
        return;
    }
    if (auto found = entries_.find(key); found != entries_.end()) {
        bytes_ -= found->second.tile->cost();
        uses_.erase(found->second.use);
        entries_.erase(found);
    }
    uses_.push_front(key);
    bytes_ += tile->cost();
    entries_[key] = Entry{std::move(tile), uses_.begin()};
    evict();
}

// The newest tile stays even when it alone is over the bound: it is about to be drawn.
void MapTileCache::evict() {
    while (bytes_ > capacity_ && entries_.size() > 1) {
        auto found = entries_.find(uses_.back());
        bytes_ -= found->second.tile->cost();
        entries_.erase(found);
        uses_.pop_back();
    }
}
