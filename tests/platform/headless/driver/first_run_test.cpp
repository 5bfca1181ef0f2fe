// The first-run script plays the real game from a fresh install into the grinding scene.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "demo_run.hpp"

namespace kelvorn::headless {
namespace {

namespace fs = std::filesystem;

TEST(FirstRun, AFreshInstallPassesTheTitleAndTheHelpAndReachesTheOpenedGrindingScene) {
    const fs::path dir =
        fs::temp_directory_path() / ("kelvorn-first-run-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const DemoRun run = runDemo("first-run.script", dir, "android", 1);
    // Checked first because the answers are found by their place from the end: a script that
    // stopped early would put other commands there.
    ASSERT_EQ(run.code, 0) << run.err;
    const auto& answers = run.answers;
    // The script's last two commands ask for the curtain and then for the record, with one answer
    // each.
    const nlohmann::json& curtain = answers.at(answers.size() - 2);
    EXPECT_EQ(curtain["path"], "main.gameScene1.fusuma");
    EXPECT_EQ(curtain["x"], 5000);  // opened and parked
    EXPECT_EQ(curtain["frame"], 1);
    const nlohmann::json& record = answers.back()["record"];
    EXPECT_EQ(record["readHelpFlg"], 1);
    EXPECT_EQ(record["pushFlg"], 1);
    // The script's @DIR@ became this folder, so its pictures land here, with rendering switched
    // off too.
    for (const char* shot : {"title.png", "help.png", "curtain.png"})
        EXPECT_TRUE(fs::exists(dir / shot)) << shot;
    fs::remove_all(dir);
}

}  // namespace
}  // namespace kelvorn::headless
