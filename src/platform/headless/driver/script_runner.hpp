// Runs a driver script against the headless platform, one command per line.
//
// Every command answers with one JSON line on `out`. A bad command or
// argument stops the run with "line N: ..." on `err` and exit code 2; a path
// that names no object stops it with exit code 3.
#pragma once

#include <cstddef>
#include <functional>
#include <iosfwd>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/headless/headless_platform.hpp"

namespace kelvorn::headless {

constexpr int kExitBadCommand = 2;
constexpr int kExitUnknownPath = 3;
// Longer lines stop the run as bad commands.
constexpr std::size_t kMaxLineBytes = 4096;

// What the driver checks after every frame when asked to (--invariants).
class FrameCheck {
  public:
    virtual ~FrameCheck() = default;
    virtual void afterFrame(long frame) = 0;
    // The answer to the `check` command.
    virtual nlohmann::json report() const = 0;
};

class ScriptRunner {
  public:
    // `record` gives the game's save record as JSON (null before there is one).
    ScriptRunner(HeadlessPlatform& platform, std::function<nlohmann::json()> record);
    // Checks every frame from now on; `check` answers with its report.
    void checkEveryFrame(FrameCheck& check) { check_ = &check; }
    // Returns the exit code: 0 when every command ran.
    int run(std::istream& script, std::ostream& out, std::ostream& err);

  private:
    nlohmann::json execute(const std::vector<std::string>& words);
    DisplayObject& resolve(const std::string& path);
    HeadlessWebView& webView(const std::string& text);
    nlohmann::json touch(TouchPhase phase, const std::vector<std::string>& words);
    std::string targetPath(double x, double y);
    void frames(long count);

    HeadlessPlatform& platform_;
    std::function<nlohmann::json()> record_;
    FrameCheck* check_ = nullptr;
    bool exited_ = false;
};

}  // namespace kelvorn::headless
