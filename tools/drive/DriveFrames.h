#pragma once

#include <cstddef>
#include <filesystem>
#include <memory>
#include <vector>

class DriveHost;
class Timer;
class UIView;

// Writes what the host's window shows as PNG files at the main screen's scale, named in order
// ("frame-0001.png", ...): once a second, and whenever the panels over the screen change (once
// their animation has ended). Main thread only.
class DriveFrames : public std::enable_shared_from_this<DriveFrames> {
public:
    inline static constexpr double interval = 1.0;
    // A panel's appearance or fade has ended by then.
    inline static constexpr double settleDelay = 0.4;
    // How often the panels are looked at.
    inline static constexpr double panelCheckInterval = 0.1;

    // Creates the folder; null, with a console line, when it cannot.
    static std::shared_ptr<DriveFrames> start(std::filesystem::path folder,
                                              std::shared_ptr<DriveHost> host);
    ~DriveFrames();
    DriveFrames(const DriveFrames&) = delete;
    DriveFrames& operator=(const DriveFrames&) = delete;

    // Writes the next frame now.
    void write();
    std::size_t written() const { return written_; }

private:
    DriveFrames(std::filesystem::path folder, std::shared_ptr<DriveHost> host);
    void checkPanels();

    std::filesystem::path folder_;
    std::weak_ptr<DriveHost> host_;
    std::size_t written_ = 0;
    std::vector<const UIView*> panels_;
    std::shared_ptr<Timer> everySecond_;
    std::shared_ptr<Timer> panelCheck_;
    std::shared_ptr<Timer> settled_;
};
