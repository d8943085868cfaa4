#include "platform/mapview/MapTileLoader.h"

#include <atomic>
#include <iostream>
#include <mutex>
#include <set>

#include "platform/foundation/Clock.h"
#include "platform/foundation/DelayedCall.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/HTTPURLResponse.h"
#include "platform/foundation/URL.h"
#include "platform/foundation/URLRequest.h"
#include "platform/foundation/URLSession.h"
#include "platform/foundation/URLSessionDataTask.h"
#include "platform/mapview/MapDiskTileCache.h"
#include "platform/mapview/MapTileCache.h"

namespace {

DispatchQueue& tileQueue() {
    static DispatchQueue queue("MapView tiles");
    return queue;
}

}  // namespace

struct MapTileLoader::Job {
    std::mutex mutex;
    bool cancelled = false;
    std::shared_ptr<URLSessionDataTask> task;

    void cancel() {
        std::lock_guard lock(mutex);
        cancelled = true;
        if (task) {
            task->cancel();
        }
    }
};

MapTileLoader::MapTileLoader(MapTileCache& cache, std::shared_ptr<const MapDiskTileCache> disk,
                             std::function<void()> needsRedraw)
    : cache_(cache), disk_(std::move(disk)), needsRedraw_(std::move(needsRedraw)) {}

MapTileLoader::~MapTileLoader() {
    DelayedCall::cancelPreviousPerformRequests(this);
    for (auto& [key, job] : running_) {
        job->cancel();
    }
}

void MapTileLoader::request(std::vector<Request> wanted) {
    std::set<std::string> keys;
    for (const auto& request : wanted) {
        keys.insert(request.key);
    }
    std::erase_if(running_, [&](auto& entry) {
        if (keys.contains(entry.first)) {
            return false;
        }
        entry.second->cancel();
        return true;
    });
    wanted_ = std::move(wanted);
    startWaiting();
}

void MapTileLoader::startWaiting() {
    auto now = Clock::current()->monotonicNow();
    for (const auto& request : wanted_) {
        if (running_.size() >= maximumConcurrentFetches) {
            return;
        }
        if (running_.contains(request.key) || cache_.contains(request.key)) {
            continue;
        }
        auto failed = failedAt_.find(request.key);
        if (failed != failedAt_.end() && now - failed->second < retryDelay) {
            continue;
        }
        start(request);
    }
}

void MapTileLoader::start(const Request& request) {
    auto job = std::make_shared<Job>();
    running_[request.key] = job;
    std::weak_ptr<MapTileLoader> weakLoader = weak_from_this();
    auto deliver = [weakLoader, job, key = request.key](std::shared_ptr<const MapTile> tile) {
        DispatchQueue::main().async([weakLoader, job, key, tile] {
            auto loader = weakLoader.lock();
            auto current = loader ? loader->running_.find(key) : decltype(loader->running_.end()){};
            if (loader && current != loader->running_.end() && current->second == job) {
                loader->finish(key, tile);
            }
        });
    };
    auto decodeAndDeliver = [deliver, kind = request.kind,
                             key = request.key](const std::string& bytes) -> bool {
        std::string error;
        auto tile = MapTile::decode(kind, bytes, error);
        if (!tile) {
            std::cerr << "MapView: the tile " << key << " is unreadable: " << error << "\n";
        }
        deliver(tile);
        return tile != nullptr;
    };
    auto fetch = [job, disk = disk_, request, decodeAndDeliver, deliver] {
        std::lock_guard lock(job->mutex);
        if (job->cancelled) {
            return;
        }
        auto url = URL::parse(request.url);
        if (!url) {
            deliver(nullptr);
            return;
        }
        job->task = URLSession::shared().dataTask(
            URLRequest(*url),
            [job, disk, key = request.key, decodeAndDeliver, deliver](
                std::optional<std::string> data, std::shared_ptr<const HTTPURLResponse> response,
                std::optional<NSError> error) {
                int status = response ? response->statusCode() : 0;
                bool cancelled = error && error->code() == NSURLErrorCancelled;
                if (cancelled) {
                    return;
                }
                if (error || status < 200 || status > 299 || !data) {
                    deliver(nullptr);
                    return;
                }
                tileQueue().async([disk, key, bytes = std::move(*data), decodeAndDeliver] {
                    if (decodeAndDeliver(bytes) && disk) {
                        disk->write(key, bytes);
                    }
                });
            });
        job->task->resume();
    };
    // A damaged file on disk is fetched again, as if it were not there.
    tileQueue().async([job, disk = disk_, key = request.key, kind = request.kind, deliver, fetch] {
        {
            std::lock_guard lock(job->mutex);
            if (job->cancelled) {
                return;
            }
        }
        if (auto bytes = disk ? disk->read(key) : std::nullopt) {
            std::string error;
            if (auto tile = MapTile::decode(kind, *bytes, error)) {
                deliver(tile);
                return;
            }
        }
        fetch();
    });
}

void MapTileLoader::finish(const std::string& key, std::shared_ptr<const MapTile> tile) {
    running_.erase(key);
    if (tile) {
        failedAt_.erase(key);
        cache_.insert(key, std::move(tile));
        needsRedraw_();
    } else {
        // The redraw after the pause asks for the tile again, if it is still wanted.
        failedAt_[key] = Clock::current()->monotonicNow();
        DelayedCall::perform<MapTileLoader>(
            shared_from_this(), std::chrono::duration<double>(retryDelay).count() + 0.05,
            [](MapTileLoader& loader) { loader.needsRedraw_(); });
    }
    startWaiting();
}
