#include "platform/mapview/MapDiskTileCache.h"

#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/foundation/Digest.h"

MapDiskTileCache::MapDiskTileCache(std::string folder) : folder_(std::move(folder)) {}

std::string MapDiskTileCache::pathFor(const std::string& key) const {
    return folder_ + "/" + Digest::sha256Hex(key);
}

std::optional<std::string> MapDiskTileCache::read(const std::string& key) const {
    std::ifstream file(pathFor(key), std::ios::binary);
    if (!file) {
        return std::nullopt;
    }
    std::ostringstream bytes;
    bytes << file.rdbuf();
    return file.bad() ? std::nullopt : std::optional(bytes.str());
}

// Written under a temporary name and renamed, so that a reader never sees half a tile.
void MapDiskTileCache::write(const std::string& key, const std::string& bytes) const {
    std::error_code error;
    std::filesystem::create_directories(folder_, error);
    std::string path = pathFor(key);
    std::string temporary = path + ".part" + std::to_string(::getpid());
    {
        std::ofstream file(temporary, std::ios::binary | std::ios::trunc);
        if (!file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()))) {
            std::filesystem::remove(temporary, error);
            return;
        }
    }
    std::filesystem::rename(temporary, path, error);
}
