#pragma once

#include <list>
#include <memory>
#include <string>
#include <unordered_map>

class MapTile;

// Loaded tiles in memory, keyed by tile URL (without the access token), up to a number of
// bytes: the least recently used go first. Main thread only.
class MapTileCache {
public:
    explicit MapTileCache(std::size_t capacityBytes);

    // Null when the tile is not held; a hit counts as a use.
    std::shared_ptr<const MapTile> tile(const std::string& key);
    bool contains(const std::string& key) const { return entries_.contains(key); }
    void insert(const std::string& key, std::shared_ptr<const MapTile> tile);
    std::size_t bytes() const { return bytes_; }
    std::size_t count() const { return entries_.size(); }

private:
    struct Entry {
        std::shared_ptr<const MapTile> tile;
        std::list<std::string>::iterator use;
    };

    void evict();

    std::size_t capacity_;
    std::size_t bytes_ = 0;
    std::list<std::string> uses_;
    std::unordered_map<std::string, Entry> entries_;
};
