#pragma once

#include <filesystem>
#include <string>

// The caches folder, where map views keep their tiles, pointed at an empty folder of the test's
// own for as long as this lives; the folder goes with it, with whatever was stored there.
class TemporaryTileCache {
public:
    // The folder is named after `prefix` and the process, so parallel runs keep apart.
    explicit TemporaryTileCache(const std::string& prefix);
    ~TemporaryTileCache();
    TemporaryTileCache(const TemporaryTileCache&) = delete;
    TemporaryTileCache& operator=(const TemporaryTileCache&) = delete;

    const std::filesystem::path& folder() const { return folder_; }

private:
    std::filesystem::path folder_;
};
