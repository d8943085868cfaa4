#pragma once

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/mapview/MapTile.h"

class MapDiskTileCache;
class MapTileCache;

// Fetches tiles into a memory cache: at most six at once, the most wanted first; a new wish
// list cancels the fetches it no longer holds. The disk cache is read and tiles are decoded on
// a background queue; a tile that failed is asked for again only after a pause. Main thread
// only; `needsRedraw` runs there when a tile has arrived, and after a failure's pause so that
// the next frame asks again.
class MapTileLoader : public std::enable_shared_from_this<MapTileLoader> {
public:
    static constexpr std::size_t maximumConcurrentFetches = 6;
    static constexpr std::chrono::seconds retryDelay{5};

    struct Request {
        // The tile URL without the access token.
        std::string key;
        // What is fetched: the key with the token.
        std::string url;
        MapTile::Kind kind = MapTile::Kind::vector;
    };

    MapTileLoader(MapTileCache& cache, std::shared_ptr<const MapDiskTileCache> disk,
                  std::function<void()> needsRedraw);
    ~MapTileLoader();

    // Replaces the wish list, most wanted first.
    void request(std::vector<Request> wanted);
    std::size_t fetchesUnderWay() const { return running_.size(); }

private:
    struct Job;

    void start(const Request& request);
    void finish(const std::string& key, std::shared_ptr<const MapTile> tile);
    void startWaiting();

    MapTileCache& cache_;
    std::shared_ptr<const MapDiskTileCache> disk_;
    std::function<void()> needsRedraw_;
    std::vector<Request> wanted_;
    std::map<std::string, std::shared_ptr<Job>> running_;
    std::map<std::string, std::chrono::steady_clock::time_point> failedAt_;
};
