#include "platform/avfoundation/AVAudioPlayer.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <thread>
#include <vector>

#include "platform/foundation/RunLoop.h"
#include "tests/platform/avfoundation/AudioFixtures.h"
#include "tests/support/MainLoop.h"

namespace {

struct DelegateCall {
    bool finished = false;  // else a decode error
    bool successfully = false;
    bool onMainThread = false;
    std::optional<NSError> error;
    std::chrono::steady_clock::time_point at;
};

class RecordingDelegate : public AVAudioPlayerDelegate {
public:
    void audioPlayerDidFinishPlaying(const std::shared_ptr<AVAudioPlayer>&,
                                     bool successfully) override {
        calls.push_back({true, successfully, RunLoop::isMainThread(), std::nullopt,
                         std::chrono::steady_clock::now()});
    }
    void audioPlayerDecodeErrorDidOccur(const std::shared_ptr<AVAudioPlayer>&,
                                        const std::optional<NSError>& error) override {
        calls.push_back(
            {false, false, RunLoop::isMainThread(), error, std::chrono::steady_clock::now()});
    }

    std::vector<DelegateCall> calls;
};

// Runs the main loop for a while, so that any callback still on its way arrives.
void pumpMainLoopFor(double seconds) {
    pumpMainLoopUntil([] { return false; }, seconds);
}

class AVAudioPlayerTest : public testing::Test {
protected:
    void SetUp() override { AVAudioPlayer::setAudioSink(AVAudioPlayer::nullAudioSink); }
    void TearDown() override {
        AVAudioPlayer::setAudioSink(std::nullopt);
        drainMainLoop();
    }

    std::shared_ptr<AVAudioPlayer> makePlayer(const std::string& bytes) {
        std::optional<NSError> error;
        auto player = AVAudioPlayer::make(bytes, &error);
        EXPECT_TRUE(player) << (error ? error->localizedFailureReason().value_or("") : "");
        if (player) {
            player->setDelegate(delegate);
        }
        return player;
    }

    bool pumpUntilCalled(double timeout = 5.0) {
        return pumpMainLoopUntil([&] { return !delegate->calls.empty(); }, timeout);
    }

    std::shared_ptr<RecordingDelegate> delegate = std::make_shared<RecordingDelegate>();
};

struct AudioFormat {
    std::string name;
    std::string encoder;  // empty: the WAV itself
};

class AVAudioPlayerFormatTest : public AVAudioPlayerTest,
                                public testing::WithParamInterface<AudioFormat> {};

TEST_P(AVAudioPlayerFormatTest, PlaysInRealTimeAndFinishesOnTheMainThread) {
    std::string bytes = sineWav(0.3);
    if (!GetParam().encoder.empty()) {
        auto encoded = encodeWav(bytes, GetParam().encoder);
        ASSERT_TRUE(encoded) << "cannot make the " << GetParam().name << " fixture";
        bytes = *encoded;
    }
    auto player = makePlayer(bytes);
    ASSERT_TRUE(player);
    EXPECT_NEAR(player->duration(), 0.3, 0.1);
    EXPECT_TRUE(player->prepareToPlay());

    const auto started = std::chrono::steady_clock::now();
    ASSERT_TRUE(player->play());
    EXPECT_TRUE(player->isPlaying());
    ASSERT_TRUE(pumpUntilCalled());
    pumpMainLoopFor(0.1);

    ASSERT_EQ(delegate->calls.size(), 1u);
    const auto& call = delegate->calls.front();
    EXPECT_TRUE(call.finished);
    EXPECT_TRUE(call.successfully);
    EXPECT_TRUE(call.onMainThread);
    // The null output keeps the audio's pace: not over before half of it has passed.
    EXPECT_GE(std::chrono::duration<double>(call.at - started).count(), 0.15);
    EXPECT_FALSE(player->isPlaying());
}

INSTANTIATE_TEST_SUITE_P(
    Formats, AVAudioPlayerFormatTest,
    testing::Values(AudioFormat{"WAV", ""},
                    AudioFormat{"MP3", "lamemp3enc target=bitrate cbr=true bitrate=64 ! xingmux"},
                    AudioFormat{"OggVorbis", "vorbisenc ! oggmux"}),
    [](const auto& info) { return info.param.name; });

TEST_F(AVAudioPlayerTest, BytesThatAreNotAudioFailCreation) {
    std::string noise;
    unsigned state = 12345;
    for (int index = 0; index < 4096; ++index) {
        state = state * 1103515245u + 12345u;
        noise.push_back(static_cast<char>(state >> 16));
    }
    const auto image = gstreamerOutput("videotestsrc num-buffers=1 ! pngenc");
    ASSERT_TRUE(image);
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"image", *image},
        {"empty", ""},
        {"text", std::string(200, 'x') + " this is a prompt, not its audio"},
        {"noise", noise},
        {"wav header without format", sineWav(0.3).substr(0, 12)},
    };
    for (const auto& [name, bytes] : cases) {
        SCOPED_TRACE(name);
        std::optional<NSError> error;
        EXPECT_EQ(AVAudioPlayer::make(bytes, &error), nullptr);
        ASSERT_TRUE(error);
        EXPECT_EQ(error->domain(), AVFoundationErrorDomain);
        EXPECT_EQ(error->code(), AVErrorFileFormatNotRecognized);
        EXPECT_FALSE(error->localizedDescription().empty());
    }
}

std::string fixture(const std::string& name) {
    const auto path = std::filesystem::path(__FILE__).parent_path() / "fixtures" / name;
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), {});
}

std::size_t entriesIn(const char* directory) {
    return static_cast<std::size_t>(std::distance(std::filesystem::directory_iterator(directory),
                                                  std::filesystem::directory_iterator()));
}

// A RIFF/WAVE header followed by MPEG frames: the decoder gives up while its streaming threads
// still signal, so the player's parts must outlive them.
TEST_F(AVAudioPlayerTest, ManyPlayersMadeAndDroppedLeaveNoDescriptorOrThreadBehind) {
    const std::string mpegInRiff = fixture("riff-header-mpeg-body.wav");
    ASSERT_GT(mpegInRiff.size(), 1000u);
    const std::string tone = sineWav(0.2);
    const std::size_t descriptorsBefore = entriesIn("/proc/self/fd");
    const std::size_t threadsBefore = entriesIn("/proc/self/task");
    for (int round = 0; round < 150; ++round) {
        std::optional<NSError> error;
        ASSERT_EQ(AVAudioPlayer::make(mpegInRiff, &error), nullptr) << round;
        ASSERT_TRUE(error);
        EXPECT_EQ(error->code(), AVErrorFileFormatNotRecognized) << round;
        ASSERT_NE(AVAudioPlayer::make(tone), nullptr) << round;
    }
    drainMainLoop();
    // A pipeline that is never freed keeps its bus's two descriptors.
    EXPECT_LE(entriesIn("/proc/self/fd"), descriptorsBefore + 4);
    EXPECT_TRUE(pumpMainLoopUntil(
        [&] { return entriesIn("/proc/self/task") <= threadsBefore + 2; }, 10))
        << entriesIn("/proc/self/task") << " threads, " << threadsBefore << " before";
}

TEST_F(AVAudioPlayerTest, StoppedPlayerStaysSilentUntilPlayedAgain) {
    struct Case {
        std::string name;
        std::function<void()> beforeStop;
    };
    const std::vector<Case> cases = {
        {"stopped while playing", [] { pumpMainLoopFor(0.1); }},
        // The end is reached meanwhile, and its report waits on the main queue.
        {"stopped before the end was reported",
         [] { std::this_thread::sleep_for(std::chrono::milliseconds(500)); }},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        delegate->calls.clear();
        auto player = makePlayer(sineWav(0.2));
        ASSERT_TRUE(player);
        ASSERT_TRUE(player->play());
        testCase.beforeStop();
        player->stop();
        EXPECT_FALSE(player->isPlaying());
        pumpMainLoopFor(0.4);
        EXPECT_TRUE(delegate->calls.empty());

        ASSERT_TRUE(player->play());
        ASSERT_TRUE(pumpUntilCalled());
        pumpMainLoopFor(0.1);
        ASSERT_EQ(delegate->calls.size(), 1u);
        EXPECT_TRUE(delegate->calls.front().finished);
    }
}

TEST_F(AVAudioPlayerTest, ReleasedPlayerOrDelegateIsNeverCalled) {
    auto player = makePlayer(sineWav(0.3));
    ASSERT_TRUE(player);
    ASSERT_TRUE(player->play());
    pumpMainLoopFor(0.1);
    player.reset();

    auto orphan = AVAudioPlayer::make(sineWav(0.2));
    ASSERT_TRUE(orphan);
    {
        auto shortLived = std::make_shared<RecordingDelegate>();
        orphan->setDelegate(shortLived);
        ASSERT_TRUE(orphan->play());
    }
    EXPECT_TRUE(pumpMainLoopUntil([&] { return !orphan->isPlaying(); }, 5.0));
    pumpMainLoopFor(0.3);
    EXPECT_TRUE(delegate->calls.empty());
}

TEST_F(AVAudioPlayerTest, ErrorWhilePlayingReachesTheDelegateOnTheMainThread) {
    AVAudioPlayer::setAudioSink("identity error-after=4 ! " + AVAudioPlayer::nullAudioSink);
    auto player = makePlayer(sineWav(1.0));
    ASSERT_TRUE(player);
    ASSERT_TRUE(player->play());
    ASSERT_TRUE(pumpUntilCalled());
    pumpMainLoopFor(0.1);

    ASSERT_EQ(delegate->calls.size(), 1u);
    const auto& call = delegate->calls.front();
    EXPECT_FALSE(call.finished);
    EXPECT_TRUE(call.onMainThread);
    ASSERT_TRUE(call.error);
    EXPECT_EQ(call.error->domain(), AVFoundationErrorDomain);
    EXPECT_EQ(call.error->code(), AVErrorDeviceNotConnected);
    EXPECT_FALSE(player->isPlaying());
    EXPECT_FALSE(player->play());
}

TEST_F(AVAudioPlayerTest, RefusedStartIsReportedByPlay) {
    AVAudioPlayer::setAudioSink(AVAudioPlayer::nullAudioSink + " state-error=paused-to-playing");
    auto player = makePlayer(sineWav(0.2));
    ASSERT_TRUE(player);
    EXPECT_FALSE(player->play());
    EXPECT_FALSE(player->isPlaying());
    pumpMainLoopFor(0.3);
    EXPECT_TRUE(delegate->calls.empty());
}

TEST_F(AVAudioPlayerTest, OutputSettingAndEnvironmentChooseTheSink) {
    struct Case {
        std::string name;
        std::optional<std::string> setting;
        std::string environment;
        bool made;
    };
    const std::vector<Case> cases = {
        {"setting wins", AVAudioPlayer::nullAudioSink, "nosuchaudiosink", true},
        {"unknown setting", "nosuchaudiosink", "", false},
        {"output that will not start", "fakesink state-error=ready-to-paused", "", false},
        {"environment", std::nullopt, AVAudioPlayer::nullAudioSink, true},
        {"unknown in environment", std::nullopt, "nosuchaudiosink", false},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        AVAudioPlayer::setAudioSink(testCase.setting);
        setenv(AVAudioPlayer::audioSinkEnvironmentVariable.c_str(), testCase.environment.c_str(),
               1);
        std::optional<NSError> error;
        auto player = AVAudioPlayer::make(sineWav(0.1), &error);
        EXPECT_EQ(player != nullptr, testCase.made);
        if (!testCase.made) {
            ASSERT_TRUE(error);
            EXPECT_EQ(error->code(), AVErrorDeviceNotConnected);
        }
    }
    unsetenv(AVAudioPlayer::audioSinkEnvironmentVariable.c_str());
}

// Plays into a WAV file instead of an output, as fast as it decodes, so that the audio that
// would have been heard can be measured.
class AVAudioPlayerOutputTest : public AVAudioPlayerTest {
protected:
    void SetUp() override {
        AVAudioPlayerTest::SetUp();
        char pattern[] = "/tmp/zv-avf-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        directory = pattern;
        outputPath = directory / "out.wav";
        AVAudioPlayer::setAudioSink(
            "audioconvert ! audio/x-raw,format=S16LE,channels=1,rate=22050 ! wavenc ! filesink "
            "location=" +
            outputPath.string());
    }
    void TearDown() override {
        std::filesystem::remove_all(directory);
        AVAudioPlayerTest::TearDown();
    }

    // Plays the player to its end and gives what reached the output.
    std::optional<PcmAudio> playToTheEnd(std::shared_ptr<AVAudioPlayer> player) {
        delegate->calls.clear();
        EXPECT_TRUE(player->play());
        EXPECT_TRUE(pumpUntilCalled());
        EXPECT_TRUE(!delegate->calls.empty() && delegate->calls.front().finished);
        player.reset();  // closes the file
        std::ifstream file(outputPath, std::ios::binary);
        return readWav(std::string(std::istreambuf_iterator<char>(file), {}));
    }

    std::filesystem::path directory;
    std::filesystem::path outputPath;
};

TEST_F(AVAudioPlayerOutputTest, RateChangesTheTempoAndKeepsThePitch) {
    struct Case {
        float rate;
        bool enableRate;
        double lengthFactor;
    };
    const std::vector<Case> cases = {
        {2.0f, true, 0.5},
        {2.0f, false, 1.0},
        {0.5f, true, 2.0},
        {4.0f, true, 0.5},  // beyond the range: the fastest rate
    };
    const double inputSeconds = 0.6;
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testing::Message()
                     << "rate " << testCase.rate << " enabled " << testCase.enableRate);
        auto player = makePlayer(sineWav(inputSeconds, 440.0));
        ASSERT_TRUE(player);
        player->setRate(testCase.rate);
        player->setEnableRate(testCase.enableRate);
        auto output = playToTheEnd(player);
        ASSERT_TRUE(output);
        EXPECT_NEAR(output->seconds(), inputSeconds * testCase.lengthFactor,
                    0.15 * inputSeconds * testCase.lengthFactor);
        EXPECT_NEAR(estimatedFrequency(*output), 440.0, 25.0);
    }
}

TEST_F(AVAudioPlayerOutputTest, VolumeScalesTheOutputAndSilenceStillFinishes) {
    for (float volume : {1.0f, 0.5f, 0.0f}) {
        SCOPED_TRACE(volume);
        auto player = makePlayer(sineWav(0.2, 440.0, 22050, 0.5));
        ASSERT_TRUE(player);
        player->setVolume(volume);
        auto output = playToTheEnd(player);
        ASSERT_TRUE(output);
        EXPECT_NEAR(output->seconds(), 0.2, 0.05);
        EXPECT_NEAR(peakLevel(*output), 0.5 * volume, 0.03);
    }
}

}  // namespace
