// The desktop game: a GTK window that shows the game's frames, turns mouse
// and touch input into the game's touches, lays web views over the game,
// and maps the window's life onto the app's activation notices.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "platform/assets/asset_paths.hpp"
#include "runtime/platform/platform.hpp"

namespace kelvorn::desktop {

struct DesktopOptions {
    std::filesystem::path storageDirectory;  // $XDG_DATA_HOME/kelvorn unless given
    // Simulates a phone screen of this shape (pixels); the desktop otherwise
    // fits the 640 x 960 design area into the window.
    std::optional<std::pair<int, int>> phoneScreen;
    int windowWidth = 0;  // logical pixels; 0 picks a size that fits the monitor
    int windowHeight = 0;
    std::uint32_t seed = 0;
    bool control = false;    // read driver commands on standard input, answer on standard output
    std::string domain;      // the web service host; empty keeps the built-in setting
    std::string pushDomain;  // the push registration host; likewise
    // Writes the session's input here as a driver script; the game then
    // runs on a clock of frames, so that kelvorn-headless replays it exactly.
    std::filesystem::path recordFile;
    AssetPaths assets;
};

// Services the window does not make itself: audio, web requests, the browser.
struct DesktopServices {
    platform::Audio& audio;
    platform::WebRequests& requests;
    platform::Browser& browser;
    // Called between frames so their notices reach the game thread.
    std::function<void()> pump;
};

// Runs the GTK application until the window closes; returns the exit code.
int runDesktopApp(const DesktopOptions& options, DesktopServices services, int argc, char** argv);

}  // namespace kelvorn::desktop
