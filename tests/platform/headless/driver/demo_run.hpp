// Plays a script of scripts/demo/ in the real game, in-process, with its
// screenshots going to a folder of the test's.
#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/headless/device_profiles.hpp"
#include "platform/headless/driver/game_session.hpp"
#include "platform/headless/driver/script_runner.hpp"

namespace kelvorn::headless {

struct DemoRun {
    int code = 0;
    std::string err;
    std::vector<nlohmann::json> answers;  // one per command
};

// @DIR@ in the script becomes `dir`; the game's storage is dir/storage.
inline DemoRun runDemo(const std::string& script, const std::filesystem::path& dir,
                       const std::string& device, std::uint32_t seed) {
    std::ifstream file(std::string(KELVORN_TEST_SOURCE_DIR) + "/scripts/demo/" + script);
    std::stringstream text;
    text << file.rdbuf();
    HeadlessOptions options;
    options.device = *deviceProfile(device);
    options.storageDirectory = dir / "storage";
    options.render = false;
    options.assets = {KELVORN_TEST_ASSET_DIR, KELVORN_TEST_GENERATED_ASSET_DIR};
    DemoRun run;
    std::ostringstream out, err;
    {
        HeadlessPlatform platform(options);
        GameSession game(platform, seed);
        ScriptRunner runner(platform, [&game] { return game.record(); });
        std::istringstream in(std::regex_replace(text.str(), std::regex("@DIR@"), dir.string()));
        run.code = runner.run(in, out, err);
    }
    run.err = err.str();
    std::istringstream lines(out.str());
    for (std::string line; std::getline(lines, line);)
        run.answers.push_back(nlohmann::json::parse(line));
    return run;
}

}  // namespace kelvorn::headless
