#include "platform/desktop/audio/sdl_audio.hpp"

#include <SDL_mixer.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "runtime/debug_log.hpp"

namespace kelvorn::desktop {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

constexpr int kRate = 22050;

void put16(std::ofstream& out, std::uint16_t v) {
    const char b[2] = {static_cast<char>(v & 0xff), static_cast<char>(v >> 8)};
    out.write(b, 2);
}
void put32(std::ofstream& out, std::uint32_t v) {
    put16(out, static_cast<std::uint16_t>(v & 0xffff));
    put16(out, static_cast<std::uint16_t>(v >> 16));
}

// A 16-bit mono 22050 Hz file holding one constant sample value, like the
// game's generated sounds in format; the constant makes the mixed output
// easy to check.
void writeWav(const fs::path& path, std::chrono::milliseconds length, std::int16_t value) {
    const auto frames = static_cast<std::uint32_t>(kRate * length.count() / 1000);
    std::ofstream out(path, std::ios::binary);
    out.write("RIFF", 4);
    put32(out, 36 + frames * 2);
    out.write("WAVEfmt ", 8);
    put32(out, 16);
    put16(out, 1);  // PCM
    put16(out, 1);  // mono
    put32(out, kRate);
    put32(out, kRate * 2);
    put16(out, 2);
    put16(out, 16);
    out.write("data", 4);
    put32(out, frames * 2);
    for (std::uint32_t i = 0; i < frames; ++i) put16(out, static_cast<std::uint16_t>(value));
}

// Output samples seen by the mixer's post-mix hook, on the audio thread.
std::atomic<int> gPeak{0};
std::atomic<int> gTrough{0};
std::atomic<int> gBuffers{0};

void watchOutput(void*, Uint8* stream, int bytes) {
    const auto* samples = reinterpret_cast<const std::int16_t*>(stream);
    int peak = gPeak.load(), trough = gTrough.load();
    for (int i = 0; i < bytes / 2; ++i) {
        peak = std::max<int>(peak, samples[i]);
        trough = std::min<int>(trough, samples[i]);
    }
    gPeak.store(peak);
    gTrough.store(trough);
    gBuffers.fetch_add(1);
}

class SdlAudioTest : public ::testing::Test {
  protected:
    void SetUp() override {
        root_ = fs::temp_directory_path() / ("kelvorn-audio-" + std::to_string(::getpid()));
        fs::create_directories(root_ / "sounds");
        writeWav(root_ / "sounds/tap100.wav", 100ms, 1000);
        writeWav(root_ / "sounds/tone200.wav", 200ms, 1000);
        writeWav(root_ / "sounds/tone400.wav", 400ms, 1000);
        writeWav(root_ / "sounds/long.wav", 3000ms, 1000);
        writeWav(root_ / "sounds/loud.wav", 3000ms, 20000);
        takeDebugLog();
    }
    void TearDown() override { fs::remove_all(root_); }

    std::unique_ptr<SdlAudio> start(const char* driver) {
        ::setenv("SDL_AUDIODRIVER", driver, 1);
        auto audio = std::make_unique<SdlAudio>(root_.string());
        for (const char* name : {"tap100", "tone200", "tone400", "long", "loud"}) {
            EXPECT_TRUE(audio->load(name, std::string("sounds/") + name + ".wav")) << name;
        }
        return audio;
    }

    // Pumps, as the main loop does between frames, until `done` or a
    // generous deadline; end notices must only run inside these pumps.
    bool pumpUntil(SdlAudio& audio, const std::function<bool()>& done) {
        const auto deadline = std::chrono::steady_clock::now() + 20s;
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            inPump_ = true;
            audio.pump();
            inPump_ = false;
            std::this_thread::sleep_for(2ms);
        }
        return true;
    }

    // An end notice that records its sound, and checks where it runs.
    std::function<void()> recordEnd(std::string name) {
        return [this, name = std::move(name)] {
            EXPECT_TRUE(inPump_) << name << " ended outside pump()";
            EXPECT_EQ(std::this_thread::get_id(), testThread_) << name;
            ended_.push_back(name);
        };
    }

    static long mentions(const std::vector<std::string>& log, const std::string& word) {
        return std::count_if(log.begin(), log.end(), [&](const std::string& line) {
            return line.find(word) != std::string::npos;
        });
    }

    fs::path root_;
    bool inPump_ = false;
    const std::thread::id testThread_ = std::this_thread::get_id();
    std::vector<std::string> ended_;
};

// Three plays of 100 ms end after a 200 ms sound and before a 400 ms one,
// on the mixer's own sample clock, so the order is exact however slowly the
// test runs.
TEST_F(SdlAudioTest, RepeatsPlayInARowAndNoticesArriveOnlyThroughPump) {
    auto audio = start("dummy");
    EXPECT_FALSE(audio->audible());
    EXPECT_EQ(mentions(takeDebugLog(), "silently"), 1);
    const auto triple = audio->play("tap100", 3, 1, "volume100", recordEnd("tap100 x3"));
    audio->play("tone200", 1, 1, "volume100", recordEnd("tone200"));
    audio->play("tone400", 1, 1, "volume100", recordEnd("tone400"));
    EXPECT_TRUE(audio->isPlaying(triple));
    ASSERT_TRUE(pumpUntil(*audio, [&] { return ended_.size() == 3; }));
    EXPECT_EQ(ended_, (std::vector<std::string>{"tone200", "tap100 x3", "tone400"}));
    EXPECT_FALSE(audio->isPlaying(triple));
}

TEST_F(SdlAudioTest, StopSuppressesTheNoticeAndTheReusedChannelReportsOnlyItsOwnEnd) {
    auto audio = start("dummy");
    const auto stopped = audio->play("long", 1, 1, "volume100", recordEnd("long"));
    audio->stop(stopped);
    EXPECT_FALSE(audio->isPlaying(stopped));
    // Ended by itself but not yet pumped when it is stopped: still no notice.
    const auto late = audio->play("tap100", 1, 1, "volume100", recordEnd("tap100 stopped late"));
    std::this_thread::sleep_for(300ms);
    audio->stop(late);
    // The next plays take the freed channels again.
    audio->play("tap100", 1, 1, "volume100", recordEnd("tap100"));
    audio->play("tone200", 1, 1, "volume100", recordEnd("tone200"));
    ASSERT_TRUE(pumpUntil(*audio, [&] { return ended_.size() >= 2; }));
    // Give any stray report from the stopped plays a chance to show up.
    const auto until = std::chrono::steady_clock::now() + 300ms;
    pumpUntil(*audio, [&] { return std::chrono::steady_clock::now() > until; });
    EXPECT_EQ(ended_, (std::vector<std::string>{"tap100", "tone200"}));
}

TEST_F(SdlAudioTest, NoticesMayStartAndStopSounds) {
    auto audio = start("dummy");
    platform::ChannelId second = platform::kNoChannel;
    audio->play("tap100", 1, 1, "volume100", [&] {
        ended_.push_back("first");
        second = audio->play("tap100", 1, 1, "volume100", recordEnd("second"));
    });
    ASSERT_TRUE(pumpUntil(*audio, [&] { return ended_.size() == 2; }));
    EXPECT_EQ(ended_, (std::vector<std::string>{"first", "second"}));
    EXPECT_FALSE(audio->isPlaying(second));
}

// The mixed output of a constant 20000 sample: halved below 1, and at
// factor 2 held at the int16 limit rather than wrapped to a negative value.
TEST_F(SdlAudioTest, FactorsAboveOneAmplifyWithClipping) {
    auto audio = start("dummy");
    gPeak = 0;
    gTrough = 0;
    Mix_SetPostMix(&watchOutput, nullptr);
    const auto loud = audio->play("loud", 1, 0.5, "volume50", {});
    ASSERT_TRUE(pumpUntil(*audio, [] { return gPeak.load() > 0; }));
    gBuffers = 0;
    ASSERT_TRUE(pumpUntil(*audio, [] { return gBuffers.load() > 4; }));
    EXPECT_NEAR(gPeak.load(), 10000, 80);

    audio->setFactor(loud, 2.0);
    ASSERT_TRUE(pumpUntil(*audio, [] { return gPeak.load() == 32767; }));
    gBuffers = 0;
    ASSERT_TRUE(pumpUntil(*audio, [] { return gBuffers.load() > 4; }));
    EXPECT_EQ(gTrough.load(), 0) << "amplified samples wrapped around";

    // A fresh play above 1 from the start gets the same treatment.
    audio->stop(loud);
    gPeak = 0;
    audio->play("loud", 1, 3.0, "volume250", {});
    ASSERT_TRUE(pumpUntil(*audio, [] { return gPeak.load() == 32767; }));
    EXPECT_EQ(gTrough.load(), 0);
    Mix_SetPostMix(nullptr, nullptr);
}

TEST_F(SdlAudioTest, MissingFilePlaysSilentlyAndStillEnds) {
    auto audio = start("dummy");
    EXPECT_FALSE(audio->load("ghost", "sounds/missing.wav"));
    EXPECT_TRUE(mentions(takeDebugLog(), "missing.wav"));
    const auto id = audio->play("ghost", 1, 1, "volume100", recordEnd("ghost"));
    const auto unknown = audio->play("never-loaded", 1, 1, "volume100", recordEnd("unknown"));
    EXPECT_NE(id, platform::kNoChannel);
    EXPECT_NE(unknown, id);
    EXPECT_TRUE(audio->isPlaying(id));
    ASSERT_TRUE(pumpUntil(*audio, [&] { return ended_.size() == 2; }));
}

TEST_F(SdlAudioTest, WithoutAnAudioDeviceTheGameRunsSilentlyAndSaysSoOnce) {
    ::setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    auto audio = std::make_unique<SdlAudio>(root_.string());
    EXPECT_FALSE(audio->audible());
    EXPECT_TRUE(audio->load("tap100", "sounds/tap100.wav"));
    EXPECT_TRUE(audio->load("tone200", "sounds/tone200.wav"));
    EXPECT_TRUE(audio->load("tone400", "sounds/tone400.wav"));
    audio->setAmbientMode(true);
    audio->setAmbientMode(false);
    const auto log = takeDebugLog();
    EXPECT_EQ(mentions(log, "silently"), 1);
    EXPECT_EQ(mentions(log, "ambient"), 1);

    // Silent plays still last their length times their repeats.
    audio->play("tone400", 1, 1, "volume100", recordEnd("tone400"));
    audio->play("tap100", 3, 1, "volume100", recordEnd("tap100 x3"));
    audio->play("tone200", 1, 2.0, "volume200", recordEnd("tone200"));
    const auto stopped = audio->play("tap100", 1, 1, "volume100", recordEnd("stopped"));
    audio->stop(stopped);
    ASSERT_TRUE(pumpUntil(*audio, [&] { return ended_.size() == 3; }));
    EXPECT_EQ(ended_, (std::vector<std::string>{"tone200", "tap100 x3", "tone400"}));
}

// libasound explains on standard error, at every start, why it found no
// sound; the terminal stays quiet and the debug log keeps the explanation.
TEST_F(SdlAudioTest, AlsaMessagesGoToTheDebugLogNotToStandardError) {
    ::setenv("AUDIODEV", "kelvorn-no-such-device", 1);  // fails alike on every machine
    ::testing::internal::CaptureStderr();
    auto audio = start("alsa");
    audio->pump();
    const std::string printed = ::testing::internal::GetCapturedStderr();
    EXPECT_FALSE(audio->audible());
    EXPECT_EQ(printed.find("ALSA"), std::string::npos) << printed;
    EXPECT_GT(mentions(takeDebugLog(), "ALSA lib"), 0);
}

}  // namespace
}  // namespace kelvorn::desktop
