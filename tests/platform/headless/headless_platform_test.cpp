/*
 * Checks the parts of the headless platform directly, without scripts: the virtual clock, sound
 * playback and its log, the frame rate, the platform services and storage. The fixture gives each
 * test a new iOS platform over a temporary directory with one generated sound of 250 ms. Tests
 * call step() to advance virtual time frame by frame, and ends of sounds and service errors are
 * delivered during those steps, so the results do not depend on real time.
 */
#include "platform/headless/headless_platform.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/headless/device_profiles.hpp"

namespace kelvorn::headless {
namespace {

namespace fs = std::filesystem;

// A silent mono 16-bit WAV of the given length at 8000 Hz.
void writeWav(const fs::path& path, int milliseconds) {
    // Two bytes a sample: 250 ms give 8000 * 2 * 250 / 1000 = 4000 bytes. The product is formed
    // first in 32 bits, which holds for lengths up to 268435 ms.
    const std::uint32_t rate = 8000, bytes = rate * 2 * milliseconds / 1000;
    std::ofstream out(path, std::ios::binary);
    // Numbers are written in the host's byte order, which fits the little-endian fields of a WAV
    // file on a little-endian machine.
    const auto u32 = [&](std::uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
    const auto u16 = [&](std::uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
    out << "RIFF";
    // The RIFF size leaves out its own first 8 bytes of the 44-byte header, hence 36 plus the
    // samples.
    u32(36 + bytes);
    out << "WAVEfmt ";
    u32(16);
    u16(1);
    u16(1);
    u32(rate);
    u32(rate * 2);
    u16(2);
    u16(16);
    out << "data";
    u32(bytes);
    out << std::string(bytes, '\0');
}

TEST(VirtualClock, RunsExactlyTwentyFourFramesASecond) {
    VirtualClock clock;
    // A frame is 41666.67 microseconds, so the time must be computed from the frame count and not
    // summed from rounded steps: 1440 steps of 41666 would give only 59999040. Frame 1441 lies at
    // 60041666.67 and is cut to 60041666.
    for (int i = 0; i < 24 * 60; ++i) clock.advanceFrame();
    EXPECT_EQ(clock.micros(), 60'000'000);
    clock.advanceFrame();
    EXPECT_EQ(clock.micros(), 60'041'666);
}

class HeadlessFixture : public ::testing::Test {
  protected:
    fs::path dir =
        fs::temp_directory_path() / ("kelvorn-headless-test-" + std::to_string(::getpid()));
    std::unique_ptr<HeadlessPlatform> platform;

    void SetUp() override {
        fs::create_directories(dir / "generated" / "sounds");
        writeWav(dir / "generated" / "sounds" / "tick.wav", 250);
        HeadlessOptions options;
        options.device = *deviceProfile("ios");
        options.storageDirectory = dir / "storage";
        options.render = false;
        options.assets = {KELVORN_TEST_ASSET_DIR, (dir / "generated").string()};
        platform = std::make_unique<HeadlessPlatform>(options);
    }
    void TearDown() override {
        // The platform goes before the directory that holds its storage.
        platform.reset();
        fs::remove_all(dir);
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) platform->step();
    }
};

TEST_F(HeadlessFixture, SoundsEndAfterTheirLengthTimesRepeatsAndLogEverything) {
    auto& audio = platform->audio();
    ASSERT_TRUE(audio.load("TickSound", "sounds/tick.wav"));
    EXPECT_FALSE(audio.load("MissingSound", "sounds/missing.wav"));
    int ended = 0;
    const auto channel = audio.play("TickSound", 2, 1.5, "volume150", [&] { ++ended; });
    frames(11);  // 458 ms: still playing the second repeat
    EXPECT_TRUE(audio.isPlaying(channel));
    // This reaches frame 13, one past the end of the sound at frame 12, so an end notice sent
    // twice would show.
    frames(2);
    EXPECT_EQ(ended, 1);
    const auto stopped = audio.play("TickSound", 1, 1, "volume100", [&] { ++ended; });
    audio.setFactor(stopped, 0);
    audio.stop(stopped);
    frames(24);
    EXPECT_EQ(ended, 1);  // a stopped sound sends no end notice
    const auto log = audio.takeLog();
    // The entries are play and end of the first sound, then play, factor and stop of the second.
    // The failed load leaves none.
    ASSERT_EQ(log.size(), 5u);
    EXPECT_EQ(log[0].event, "play");
    EXPECT_EQ(log[0].repeats, 2);
    EXPECT_DOUBLE_EQ(log[0].factor, 1.5);
    EXPECT_EQ(log[0].level, "volume150");
    EXPECT_EQ(log[1].event, "end");
    EXPECT_EQ(log[1].atMicros, 500'000);  // frame 12, the first at or after 2 x 250 ms
    EXPECT_EQ(log[3].event, "factor");
    EXPECT_EQ(log[4].event, "stop");
}

// A soak plays for hours and never asks for the sounds.
TEST_F(HeadlessFixture, TheSoundLogKeepsOnlyItsLatestEntries) {
    auto& audio = platform->audio();
    ASSERT_TRUE(audio.load("TickSound", "sounds/tick.wav"));
    const std::size_t most = HeadlessAudio::kMaxKeptEntries;
    // Each round logs a play and a stop, 2 * most + 10 entries in all, so the oldest most + 10
    // must go. If most were 100, the 110 entries of sounds 0 to 54 would go and the log would open
    // with the play of volume55.
    for (std::size_t i = 0; i < most + 5; ++i) {
        audio.stop(audio.play("TickSound", 1, 1, "volume" + std::to_string(i), {}));
    }
    const auto log = audio.takeLog();
    ASSERT_EQ(log.size(), most);
    EXPECT_EQ(log.back().event, "stop");
    EXPECT_EQ(log.back().level, "volume" + std::to_string(most + 4));
    // Each sound logged twice: the oldest kept is the play of sound (most + 10) / 2.
    EXPECT_EQ(log.front().level, "volume" + std::to_string((most + 10) / 2));
    EXPECT_TRUE(audio.takeLog().empty());
}

TEST_F(HeadlessFixture, FrameRateZeroStopsFrameWorkButNotTime) {
    int ticks = 0;
    platform->stage().onEnterFrame().attach(HandlerKey::of(&ticks), [&] { ++ticks; });
    frames(3);
    platform->display().setFrameRate(0);
    frames(24);
    EXPECT_EQ(ticks, 3);
    // The clock counts all 3 + 24 frames, though the enter-frame handler ran only in the first 3.
    EXPECT_EQ(platform->clock().frames(), 27);
    platform->display().setFrameRate(24);
    frames(1);
    EXPECT_EQ(ticks, 4);
}

TEST_F(HeadlessFixture, UnavailableServicesAnswerWithErrorsBetweenFrames) {
    auto& services = platform->services();
    std::string viewError, requestError;
    auto view = services.webViews.create();
    view->setHandlers({nullptr, [&](const std::string& reason) { viewError = reason; }, nullptr});
    view->load("http://127.0.0.1/ad");
    services.requests.get("http://127.0.0.1/install",
                          {nullptr, [&](const std::string& r) { requestError = r; }});
    // A cancelled request must report nothing at all, not even an error, so its handler fails the
    // test if it is called.
    const auto cancelled =
        services.requests.get("http://127.0.0.1/x", {nullptr, [&](const std::string&) { FAIL(); }});
    services.requests.cancel(cancelled);
    EXPECT_TRUE(viewError.empty());  // never inside the call
    frames(1);
    EXPECT_FALSE(viewError.empty());
    EXPECT_FALSE(requestError.empty());
    EXPECT_TRUE(services.notifications.supported());  // the fixture is an iOS device
    EXPECT_TRUE(services.browser.open("https://example.com/"));
    EXPECT_FALSE(services.browser.open("file:///etc/passwd"));
}

TEST_F(HeadlessFixture, StorageLivesInTheGivenDirectoryAndTheDeviceProfileIsReported) {
    auto& services = platform->services();
    EXPECT_EQ(services.storage.write("kelvorn_prim", {1, 2, 3}), platform::StorageError::None);
    EXPECT_TRUE(fs::exists(dir / "storage" / "kelvorn_prim"));
    EXPECT_NE(services.device.manufacturer.find("iOS"), std::string::npos);
    EXPECT_EQ(services.device.screenResolutionX, 1170);
}

}  // namespace
}  // namespace kelvorn::headless
