#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/quartz/UIImage.h"

namespace {

using namespace std::chrono_literals;

// A program started in the background, stopped when the test is done with it.
class Child {
public:
    Child(const std::vector<std::string>& command, const std::vector<std::string>& environment) {
        pid_ = ::fork();
        if (pid_ == 0) {
            for (const auto& setting : environment) {
                ::putenv(const_cast<char*>(setting.c_str()));
            }
            std::vector<char*> arguments;
            for (const auto& argument : command) {
                arguments.push_back(const_cast<char*>(argument.c_str()));
            }
            arguments.push_back(nullptr);
            ::execvp(arguments[0], arguments.data());
            std::_Exit(127);
        }
    }
    ~Child() {
        if (pid_ > 0 && !status_) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
    }
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;

    // Sends the signal and waits for the exit status; none when it did not end normally.
    std::optional<int> stop(int signal) {
        ::kill(pid_, signal);
        for (int waited = 0; waited < 100 && !status_; ++waited) {
            int status = 0;
            if (::waitpid(pid_, &status, WNOHANG) == pid_) {
                status_ = status;
            } else {
                std::this_thread::sleep_for(100ms);
            }
        }
        return status_ && WIFEXITED(*status_) ? std::optional(WEXITSTATUS(*status_)) : std::nullopt;
    }

private:
    pid_t pid_ = -1;
    std::optional<int> status_;
};

bool succeeds(const std::string& command) {
    return std::system((command + " >/dev/null 2>&1").c_str()) == 0;
}

bool waitFor(const std::function<bool()>& condition, std::chrono::milliseconds limit) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < end) {
        if (condition()) {
            return true;
        }
        std::this_thread::sleep_for(100ms);
    }
    return condition();
}

std::size_t countFiles(const std::filesystem::path& folder) {
    std::error_code error;
    std::size_t count = 0;
    for (auto it = std::filesystem::directory_iterator(folder, error);
         !error && it != std::filesystem::directory_iterator(); ++it) {
        ++count;
    }
    return count;
}

UIImage::Pixel pixel(const UIImage& image, int x, int y) {
    return image.pixelAt(x, y).value_or(UIImage::Pixel{0, 0, 0, 0});
}

bool near(UIImage::Pixel a, UIImage::Pixel b) {
    return std::abs(a.red - b.red) <= 16 && std::abs(a.green - b.green) <= 16 &&
           std::abs(a.blue - b.blue) <= 16;
}

class DriveWindowTest : public testing::Test {
protected:
    void SetUp() override {
        if (!succeeds("command -v Xvfb")) {
            GTEST_SKIP() << "Xvfb is not installed";
        }
        scratch_ = std::filesystem::temp_directory_path() /
                   ("zelvano-window-" + std::to_string(::getpid()));
        std::filesystem::remove_all(scratch_);
        std::filesystem::create_directories(scratch_ / "home");
        display_ = ":" + std::to_string(100 + ::getpid() % 400);
    }
    void TearDown() override { std::filesystem::remove_all(scratch_); }

    // The real window as the X server shows it.
    std::shared_ptr<UIImage> capture(const std::string& name) const {
        const auto xwd = scratch_ / (name + ".xwd");
        const auto png = scratch_ / (name + ".png");
        EXPECT_TRUE(succeeds("xwd -display " + display_ + " -name zelvano-drive -silent -out " +
                             xwd.string()));
        EXPECT_TRUE(succeeds("convert xwd:" + xwd.string() + " png:" + png.string()));
        return UIImage::imageWithContentsOfFile(png.string());
    }

    std::filesystem::path scratch_;
    std::string display_;
};

TEST_F(DriveWindowTest, TheRealWindowShowsTheScreenAndTakesTheDriversClick) {
    Child server({"Xvfb", display_, "-screen", "0", "800x1000x24", "-nolisten", "tcp"}, {});
    ASSERT_TRUE(waitFor([this] { return succeeds("xwininfo -root -display " + display_); }, 10s))
        << "Xvfb did not start on " << display_;
    const auto frames = scratch_ / "frames";
    Child drive({ZV_DRIVE_PROGRAM, "--window", "--speed", "10", "--frames", frames.string()},
                // SDL's display libraries (D-Bus, the GL driver) keep some allocations to the
                // end of the process; the drive's own objects are checked in this process.
                {"DISPLAY=" + display_, "HOME=" + (scratch_ / "home").string(),
                 "ASAN_OPTIONS=detect_leaks=0"});
    ASSERT_TRUE(waitFor(
        [this] { return succeeds("xwininfo -display " + display_ + " -name zelvano-drive"); }, 20s))
        << "no window";
    // The route is followed and the proceed-to-route panel has gone.
    ASSERT_TRUE(waitFor([&] { return countFiles(frames) >= 5; }, 30s));

    struct Probe {
        const char* what;
        int x;
        int y;
    };
    const Probe probes[] = {{"the turn banner", 360, 70}, {"the progress bar", 360, 600}};
    std::shared_ptr<UIImage> shown;
    std::string mismatch;
    // The window presents the screen's frames as they change; on a busy machine it may be a
    // frame behind the newest one written, so compare until a capture and the newest frame agree.
    const bool agreed = waitFor(
        [&] {
            shown = capture("driving");
            char last[32];
            std::snprintf(last, sizeof last, "frame-%04zu.png", countFiles(frames));
            const auto frame = UIImage::imageWithContentsOfFile((frames / last).string());
            if (!shown || !frame || shown->pixelWidth() != 375 || shown->pixelHeight() != 667) {
                mismatch = "no capture or frame of the screen's size";
                return false;
            }
            const double scale = frame->pixelWidth() / 375.0;
            for (const Probe& probe : probes) {
                const auto captured = pixel(*shown, probe.x, probe.y);
                const auto drawn = pixel(*frame, static_cast<int>(probe.x * scale),
                                         static_cast<int>(probe.y * scale));
                if (!near(captured, drawn)) {
                    mismatch = std::string(probe.what) + ": window " +
                               std::to_string(captured.red) + "," +
                               std::to_string(captured.green) + "," +
                               std::to_string(captured.blue) + ", screen " +
                               std::to_string(drawn.red) + "," + std::to_string(drawn.green) +
                               "," + std::to_string(drawn.blue);
                    return false;
                }
            }
            return true;
        },
        10s);
    ASSERT_TRUE(agreed) << mismatch;
    const auto map = pixel(*shown, 300, 300);
    for (const Probe& probe : probes) {
        EXPECT_FALSE(near(pixel(*shown, probe.x, probe.y), map)) << probe.what << " is no map";
    }

    // A click on the progress bar is the driver's tap: the cancel panel dims the map.
    ASSERT_TRUE(succeeds("DISPLAY=" + display_ +
                         " xdotool search --name '^zelvano-drive$' mousemove --window %1 187 630 "
                         "click 1"));
    std::this_thread::sleep_for(1500ms);
    const auto paused = capture("paused");
    ASSERT_TRUE(paused);
    const auto dimmed = pixel(*paused, 300, 300);
    EXPECT_LT(dimmed.red, map.red * 3 / 4) << "the panel's shade over the map";

    EXPECT_EQ(drive.stop(SIGINT), 6) << "closed before arrival";
}

}  // namespace
