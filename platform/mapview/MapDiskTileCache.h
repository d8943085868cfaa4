#pragma once

#include <optional>
#include <string>

// Tile bytes on disk, one file a tile URL (without the access token), named by its SHA-256
// digest. Safe on any thread; failures to read or write are misses.
class MapDiskTileCache {
public:
    explicit MapDiskTileCache(std::string folder);

    const std::string& folder() const { return folder_; }
    std::optional<std::string> read(const std::string& key) const;
    void write(const std::string& key, const std::string& bytes) const;

private:
    std::string pathFor(const std::string& key) const;

    std::string folder_;
};
