#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/corelocation/CLLocation.h"

struct gps_data_t;
struct gps_fix_t;

// Reads gpsd's JSON stream on a thread of its own and hands each burst of position reports (what
// one wake-up of the socket brings) to a handler, on that thread. Ends at destruction, promptly:
// the thread waits on the socket and on a wake-up descriptor together.
class GpsdReader {
public:
    using BatchHandler = std::function<void(std::vector<std::shared_ptr<CLLocation>>)>;
    // Called once when the stream cannot be opened or ends: on the reader's thread, or in the
    // constructor when no thread can be started.
    using FailureHandler = std::function<void(const std::string& message)>;

    GpsdReader(std::string host, std::string port, BatchHandler onBatch, FailureHandler onFailure);
    ~GpsdReader();
    GpsdReader(const GpsdReader&) = delete;
    GpsdReader& operator=(const GpsdReader&) = delete;

    // True once the stream has failed or ended.
    bool hasEnded() const { return ended_; }

    // A location from a gpsd fix: null without a 2D fix. Values gpsd does not know become -1
    // (accuracies, course, speed), an unknown altitude 0 with vertical accuracy -1; never NaN.
    // horizontalAccuracy is gpsd's eph, else the combined epx/epy; verticalAccuracy its epv.
    static std::shared_ptr<CLLocation> locationFromFix(const gps_fix_t& fix);

private:
    void run();
    void stream(gps_data_t& data);
    bool readBurst(gps_data_t& data, std::vector<std::shared_ptr<CLLocation>>& batch);
    void fail(const std::string& message);

    const std::string host_;
    const std::string port_;
    const BatchHandler onBatch_;
    const FailureHandler onFailure_;
    int wakeUpDescriptor_ = -1;
    std::atomic<bool> ended_ = false;
    std::thread thread_;
};
