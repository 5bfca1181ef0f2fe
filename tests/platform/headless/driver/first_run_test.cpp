// The first-run script plays the real game from a fresh install into the grinding scene.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

#include "platform/headless/device_profiles.hpp"
#include "platform/headless/driver/game_session.hpp"
#include "platform/headless/driver/script_runner.hpp"

namespace kelvorn::headless {
namespace {

namespace fs = std::filesystem;

TEST(FirstRun, AFreshInstallPassesTheTitleAndTheHelpAndReachesTheOpenedGrindingScene) {
    const fs::path dir =
        fs::temp_directory_path() / ("kelvorn-first-run-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    std::ifstream file(std::string(KELVORN_TEST_SOURCE_DIR) + "/scripts/demo/first-run.script");
    std::stringstream text;
    text << file.rdbuf();
    const std::string script = std::regex_replace(text.str(), std::regex("@DIR@"), dir.string());

    HeadlessOptions options;
    options.device = *deviceProfile("android");
    options.storageDirectory = dir / "storage";
    options.render = false;
    options.assets = {KELVORN_TEST_ASSET_DIR, KELVORN_TEST_GENERATED_ASSET_DIR};
    std::string out, err;
    int code = 0;
    {
        HeadlessPlatform platform(options);
        GameSession game(platform, 1);
        ScriptRunner runner(platform, [&game] { return game.record(); });
        std::istringstream in(script);
        std::ostringstream outStream, errStream;
        code = runner.run(in, outStream, errStream);
        out = outStream.str();
        err = errStream.str();
    }
    ASSERT_EQ(code, 0) << err;
    std::vector<nlohmann::json> answers;
    std::istringstream lines(out);
    for (std::string line; std::getline(lines, line);)
        answers.push_back(nlohmann::json::parse(line));
    const nlohmann::json& curtain = answers.at(answers.size() - 2);
    EXPECT_EQ(curtain["path"], "main.gameScene1.fusuma");
    EXPECT_EQ(curtain["x"], 5000);  // opened and parked
    EXPECT_EQ(curtain["frame"], 1);
    const nlohmann::json& record = answers.back()["record"];
    EXPECT_EQ(record["readHelpFlg"], 1);
    EXPECT_EQ(record["pushFlg"], 1);
    for (const char* shot : {"title.png", "help.png", "curtain.png"})
        EXPECT_TRUE(fs::exists(dir / shot)) << shot;
    fs::remove_all(dir);
}

}  // namespace
}  // namespace kelvorn::headless
