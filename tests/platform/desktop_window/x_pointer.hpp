// The X pointer in the game's window, aimed in design units through the
// window's letterbox, as a player's mouse would be: whatever lies on top at
// that point (a web view, the game) takes the click.
#pragma once

#include <cmath>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <string>

namespace kelvorn::testing {

class Pointer {
  public:
    // `ready` is the game's first answer on its control channel, which
    // tells where the design area lies in the window.
    Pointer(std::string display, unsigned long window, const nlohmann::json& ready)
        : display_(std::move(display)), window_(std::to_string(window)), ready_(ready) {}

    // Design units to the window's pixels.
    std::string at(double x, double y) const {
        const auto px =
            std::lround(ready_["areaX"].get<double>() + ready_["offsetX"].get<double>() +
                        ready_["scale"].get<double>() * x);
        const auto py =
            std::lround(ready_["areaY"].get<double>() + ready_["offsetY"].get<double>() +
                        ready_["scale"].get<double>() * y);
        return std::to_string(px) + " " + std::to_string(py);
    }
    // `actions` for xdotool; "mousemove --window" moves relative to the window.
    bool run(const std::string& actions) const {
        const std::string command =
            "DISPLAY=" + display_ + " xdotool " + actions + " > /dev/null 2>&1";
        return std::system(command.c_str()) == 0;
    }
    bool click(double x, double y) const {
        return run("mousemove --window " + window_ + " " + at(x, y) + " click 1");
    }
    const std::string& window() const { return window_; }

  private:
    std::string display_;
    std::string window_;
    nlohmann::json ready_;
};

}  // namespace kelvorn::testing
