// The desktop game in its own process under a test's X server, driven over
// its control channel (standard input and output).
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace kelvorn::testing {

class GameProcess {
  public:
    // Runs `kelvorn --control --storage STORAGE ARGS…` on `display`; its
    // standard error goes to `errors`.
    GameProcess(const std::string& display, const std::filesystem::path& storage,
                const std::filesystem::path& errors, const std::vector<std::string>& args);
    ~GameProcess();
    GameProcess(const GameProcess&) = delete;
    GameProcess& operator=(const GameProcess&) = delete;

    // Asks the game to end and waits for it (killed after five seconds).
    void quit();

    void send(const std::string& line);
    // The next answer, or null after the deadline.
    nlohmann::json receive(int seconds = 30);
    // Sends one command and returns its answer.
    nlohmann::json ask(const std::string& line, int seconds = 30);

  private:
    pid_t pid_ = -1;
    int toGame_ = -1;
    int fromGame_ = -1;
    std::string buffer_;
};

}  // namespace kelvorn::testing
