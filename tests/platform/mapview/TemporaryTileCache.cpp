/*
 * Clears a folder in the system temp directory and points the caches location there; destruction
 * moves that location elsewhere first, then deletes the folder.
 */
#include "tests/platform/mapview/TemporaryTileCache.h"

#include <unistd.h>

#include "platform/foundation/FileLocations.h"

TemporaryTileCache::TemporaryTileCache(const std::string& prefix)
    : folder_(std::filesystem::temp_directory_path() /
              (prefix + "-" + std::to_string(::getpid()))) {
    std::filesystem::remove_all(folder_);
    FileLocations::setCachesDirectory(folder_.string());
}

TemporaryTileCache::~TemporaryTileCache() {
    FileLocations::setCachesDirectory("");
    std::filesystem::remove_all(folder_);
}
