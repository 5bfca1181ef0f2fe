// A launched game on the headless platform, for the shell's tests.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/headless/device_profiles.hpp"
#include "platform/headless/headless_platform.hpp"
#include "runtime/debug_log.hpp"
#include "save/keys.hpp"
#include "save/my_file_object.hpp"
#include "shell/main.hpp"
#include "shell/start_scene.hpp"

namespace kelvorn::game::testing {

namespace fs = std::filesystem;

class ShellFixture : public ::testing::Test {
  protected:
    fs::path dir = fs::temp_directory_path() / ("kelvorn-shell-" + std::to_string(::getpid()));
    std::unique_ptr<headless::HeadlessPlatform> platform;
    std::shared_ptr<Main> main;
    std::vector<std::string> logLines;
    // A screen other than the device's, in pixels, when not 0.
    int screenWidth = 0, screenHeight = 0;
    // A real service to talk to ("127.0.0.1:PORT"); none when empty.
    std::string serviceHost;

    void TearDown() override {
        quit();
        fs::remove_all(dir);
    }

    // Starts the game as a new launch of the app, on the storage of earlier launches.
    void launch(const std::string& device = "android", const std::string& descriptor = "") {
        quit();
        save::MyFileObject::resetRun();
        headless::HeadlessOptions options;
        options.device = *headless::deviceProfile(device);
        if (screenWidth > 0) {
            options.device.screenResolutionX = screenWidth;
            options.device.screenResolutionY = screenHeight;
        }
        options.storageDirectory = dir / "storage";
        options.render = false;
        options.assets = {KELVORN_TEST_ASSET_DIR, KELVORN_TEST_GENERATED_ASSET_DIR};
        options.appDescriptor = descriptor;
        options.network = !serviceHost.empty();
        platform = std::make_unique<headless::HeadlessPlatform>(options);
        GameContext context{platform->stage(), platform->library(), services(),
                            KELVORN_TEST_ASSET_DIR};
        if (!serviceHost.empty()) context.domain = serviceHost;
        context.soundRoot = KELVORN_TEST_GENERATED_ASSET_DIR;
        main = std::make_shared<Main>(std::move(context));
        platform->stage().addChild(main);
    }
    // The services the game is launched on; a fixture may lend it others.
    virtual platform::Platform& services() { return platform->services(); }
    void quit() {
        if (platform) platform->stage().removeChildren();
        main.reset();
        platform.reset();
        save::MyFileObject::resetRun();
    }

    void frames(int n) {
        for (int i = 0; i < n; ++i) platform->step();
    }
    // Time that passes with no frames (the app in the background).
    void away(double seconds) {
        platform->clock().advanceMicros(static_cast<std::int64_t>(seconds * 1e6));
    }

    DisplayObject& at(const std::string& path) {
        DisplayObject* o = main->findByPath(path);
        if (o == nullptr) throw std::runtime_error("no object at " + path);
        return *o;
    }
    void touch(TouchPhase phase, const std::string& path) {
        const Rect b = at(path).stageBounds();
        platform->stage().touch(phase, 0, b.x + b.width / 2, b.y + b.height / 2);
    }
    void tap(const std::string& path) {
        touch(TouchPhase::Down, path);
        touch(TouchPhase::Up, path);
    }

    // Debug-log lines since the last call.
    std::vector<std::string> log() { return takeDebugLog(); }
    static int count(const std::vector<std::string>& lines, const std::string& part) {
        return static_cast<int>(
            std::count_if(lines.begin(), lines.end(),
                          [&](const std::string& l) { return l.find(part) != std::string::npos; }));
    }
    std::vector<headless::SoundLogEntry> sounds() { return platform->audio().takeLog(); }
    static int plays(const std::vector<headless::SoundLogEntry>& entries,
                     const std::string& sound) {
        return static_cast<int>(
            std::count_if(entries.begin(), entries.end(), [&](const headless::SoundLogEntry& e) {
                return e.event == "play" && e.sound == sound;
            }));
    }

    save::Record& record() { return main->so->data; }
    int recordInt(std::string_view key) { return save::readInt(record(), key, 0); }

    // Runs frames until the title has passed its gate.
    void toLiveTitle() { frames(10); }
    // From a live title whose help has been read, into the live grinding scene.
    void titleToGame1() {
        tap("startScene.startTap");
        frames(9);   // the curtain closes at frame 10 of its timeline
        frames(10);  // the new scene's gate
        frames(14);  // its curtain opens
    }
};

}  // namespace kelvorn::game::testing
