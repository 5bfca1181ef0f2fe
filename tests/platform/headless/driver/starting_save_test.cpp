// kelvorn-headless --save: the game opens the record it was given.
#include <gtest/gtest.h>

#include <fstream>

#include "platform/headless/device_profiles.hpp"
#include "platform/headless/driver/game_session.hpp"
#include "temp_dir.hpp"

namespace kelvorn::headless {
namespace {

// With storage in memory, no record left on disk can stand in for the one a test writes.
HeadlessOptions memoryOptions() {
    HeadlessOptions options;
    options.device = *deviceProfile("windows");
    options.render = false;
    options.memoryStorage = true;
    options.assets = {KELVORN_TEST_ASSET_DIR, KELVORN_TEST_GENERATED_ASSET_DIR};
    return options;
}

TEST(StartingSave, TheGameOpensTheRecordItWasGiven) {
    testing::TempDir dir;
    const auto file = dir / "start.json";
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before writeStartingSave reads it.
    std::ofstream(file) << R"({"konaRyou": 1234.5, "item7": 2, "readHelpFlg": 1})";
    HeadlessPlatform platform(memoryOptions());
    // An empty string means success. The record has to be in place before GameSession is made,
    // since the status is checked without a single step in between.
    ASSERT_EQ(writeStartingSave(platform, file.string()), "");
    GameSession game(platform, 1);
    EXPECT_EQ(game.main().so->FILE_STATUS(), save::READ_SUCCESS);
    const auto record = game.record();
    EXPECT_EQ(record["konaRyou"], 1234.5);
    EXPECT_EQ(record["item7"], 2);
}

TEST(StartingSave, ARecordThatIsNoneIsRefusedByName) {
    testing::TempDir dir;
    const auto file = dir / "start.json";
    // This is well-formed JSON with a boolean where the first test has a number, so the refusal
    // concerns the record's content and not its syntax.
    std::ofstream(file) << R"({"konaRyou": true})";
    HeadlessPlatform platform(memoryOptions());
    EXPECT_NE(writeStartingSave(platform, file.string()).find("start.json"), std::string::npos);
    EXPECT_NE(writeStartingSave(platform, (dir / "missing.json").string()).find("cannot read"),
              std::string::npos);
}

}  // namespace
}  // namespace kelvorn::headless
