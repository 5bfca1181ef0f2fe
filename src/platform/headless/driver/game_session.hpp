// The game as the driver runs it: the shell on the headless platform.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/headless/headless_platform.hpp"
#include "shell/main.hpp"

namespace kelvorn::headless {

class GameSession {
  public:
    struct Hosts {
        std::string domain = game::settings::domain;
        std::string pushDomain = game::settings::pushDomain;
    };
    // Seeds the game's random numbers, then launches the shell on the stage.
    GameSession(HeadlessPlatform& platform, std::uint32_t seed, Hosts hosts);
    GameSession(HeadlessPlatform& platform, std::uint32_t seed)
        : GameSession(platform, seed, Hosts{}) {}
    ~GameSession();
    GameSession(const GameSession&) = delete;
    GameSession& operator=(const GameSession&) = delete;

    game::Main& main() { return *main_; }
    nlohmann::json record() const;

  private:
    HeadlessPlatform& platform_;
    std::shared_ptr<game::Main> main_;
};

// Writes the record in the JSON file to both copies of the platform's
// storage, as the game's store keeps them, before a game opens it. An
// empty text when it is written, else what is wrong.
std::string writeStartingSave(HeadlessPlatform& platform, const std::string& jsonFile);

}  // namespace kelvorn::headless
