// The kneading demo plays ten dishes from a prepared save, opens the book and
// ends in the mill with the character the book opened, speaking.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "demo_run.hpp"
#include "program_run.hpp"

namespace kelvorn::headless {
namespace {

namespace fs = std::filesystem;

TEST(KneadDemo, TenDishesOpenCharacterFourWhoIsChosenAndSpeaks) {
    const fs::path dir =
        fs::temp_directory_path() / ("kelvorn-knead-demo-" + std::to_string(::getpid()));
    fs::create_directories(dir / "storage");
    // The save goes into dir/storage because runDemo gives the game that folder, and it has to be
    // there before the game starts.
    const auto imported = kelvorn::testing::runProgram(
        KELVORN_SAVE_TOOL,
        {"import", (dir / "storage").string(),
         std::string(KELVORN_TEST_SOURCE_DIR) + "/scripts/demo/knead.json"},
        dir);
    ASSERT_EQ(imported.exitCode, 0) << imported.err;
    // The fixed seed makes each run play out alike, which the exact results below depend on.
    const DemoRun run = runDemo("knead.script", dir, "windows", 39);
    ASSERT_EQ(run.code, 0) << run.err;
    const auto& answers = run.answers;
    const nlohmann::json& record = answers.back()["record"];
    // Ten of 108 as a percentage, about 9.26; the small tolerance allows for rounding in the sum.
    EXPECT_NEAR(record["comp"].get<double>(), 10.0 / 108 * 100, 1e-9);
    EXPECT_EQ(record["konaRyou"], 0.0);
    EXPECT_EQ(record["kaihouKelvornFlg3"], 1);
    EXPECT_EQ(record["charaNum"], 4);
    // The record counts pages from 0, so check12 belongs to No.13.
    EXPECT_EQ(record["check12"], 1) << "No.13's page was opened";
    int voices = 0;
    // The answer before the record lists sound events. Each comparison adds 0 or 1, so other
    // sounds and events that are not a play leave the count alone.
    for (const auto& sound : answers.at(answers.size() - 2)["sounds"])
        voices += sound["event"] == "play" && sound["sound"] == "Kao4Sound";
    EXPECT_EQ(voices, 1);
    for (const char* shot : {"knead-bowl-sr.png", "knead-bowl-ssr.png", "knead-result-new.png",
                             "book-page.png", "book-detail.png", "chara-pop-unlocked.png"})
        EXPECT_TRUE(fs::exists(dir / shot)) << shot;
    fs::remove_all(dir);
}

}  // namespace
}  // namespace kelvorn::headless
