// The real desktop window under a private X server: it shows the same
// title as the headless render, and a click reaches the game.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "game_process.hpp"
#include "platform/headless/device_profiles.hpp"
#include "platform/headless/driver/game_session.hpp"
#include "x_display.hpp"

namespace kelvorn::testing {
namespace {

namespace fs = std::filesystem;

// Plays the same game in this process and turns its screen into an Image that sameShare can set
// against the window's capture. Seed 1 and 30 steps match what the test asks of the windowed game,
// so both pictures show about the same moment.
Image headlessTitle() {
    headless::HeadlessOptions options;
    options.device = *headless::deviceProfile("windows");
    options.render = true;
    options.assets = {KELVORN_TEST_ASSET_DIR, KELVORN_TEST_GENERATED_ASSET_DIR};
    headless::HeadlessPlatform platform(options);
    headless::GameSession game(platform, 1);
    for (int i = 0; i < 30; ++i) platform.step();
    // The process id in the name keeps two runs at the same time from writing over each other's
    // picture.
    const std::string png =
        (fs::temp_directory_path() / ("kelvorn-title-" + std::to_string(getpid()) + ".png"))
            .string();
    platform.screenshot(png);
    cairo_surface_t* s = cairo_image_surface_create_from_png(png.c_str());
    // Cairo has read the whole picture into memory by now, so the file can go before the pixels
    // are used.
    fs::remove(png);
    Image img{cairo_image_surface_get_width(s), cairo_image_surface_get_height(s), {}};
    const auto* data = cairo_image_surface_get_data(s);
    for (int y = 0; y < img.height; ++y) {
        // Rows lie a stride apart, counted in bytes and possibly more than width * 4, so the row's
        // start is worked out on the byte pointer before the cast.
        const auto* row =
            reinterpret_cast<const std::uint32_t*>(data + y * cairo_image_surface_get_stride(s));
        // Dropping the top byte leaves 0xRRGGBB, the form captureWindow gives too; an alpha byte
        // left in would not belong to that form.
        for (int x = 0; x < img.width; ++x) img.pixels.push_back(row[x] & 0xffffff);
    }
    cairo_surface_destroy(s);
    return img;
}

TEST(DesktopWindow, ShowsTheTitleAsTheHeadlessRenderAndAClickReachesTheGame) {
    if (!fs::exists("/usr/bin/xdotool"))
        GTEST_SKIP() << "xdotool is not installed (Debian package xdotool)";
    // The screen is larger than the 640 x 960 window: captureWindow reads from the root window,
    // which fails for a rectangle that reaches past the screen's edge.
    auto x = XServer::start(900, 1100);
    if (!x) GTEST_SKIP() << "Xvfb is not installed (Debian package xvfb)";
    const fs::path storage =
        fs::temp_directory_path() / ("kelvorn-window-" + std::to_string(getpid()));
    fs::create_directories(storage);
    const fs::path errors = storage / "stderr.txt";
    {
        GameProcess game(x->display(), storage, errors, {"--window", "640x960", "--seed", "1"});
        const nlohmann::json ready = game.receive(60);
        // Reading a field with value() throws on anything but an object, so a missing answer has
        // to stop the test here.
        ASSERT_TRUE(ready.is_object()) << "no first frame";
        ASSERT_EQ(ready.value("ready", false), true);
        // A bad number gets an answer, not a wait that never ends.
        game.send("frames 99999999999");
        const nlohmann::json refused = game.receive();
        EXPECT_EQ(refused.is_object() ? refused.value("error", "") : "",
                  "frame count must be at most 10000000");
        game.send("frames 30");
        ASSERT_TRUE(game.receive().contains("frames"));

        const unsigned long window = findWindow(x->display(), "kelvorn");
        ASSERT_NE(window, 0u);
        const int areaX = static_cast<int>(ready["areaX"].get<double>());
        const int areaY = static_cast<int>(ready["areaY"].get<double>());
        // The capture's size and the click's offsets below use design units as pixels, which holds
        // only at scale 1.
        ASSERT_DOUBLE_EQ(ready["scale"].get<double>(),
                         1.0);  // a 640 x 960 window shows design units 1:1
        const auto shot = captureWindow(x->display(), window, areaX, areaY, 640, 960);
        ASSERT_TRUE(shot.has_value());
        // The title's start prompt pulses, so a few per cent of the pixels may differ.
        EXPECT_GT(sameShare(*shot, headlessTitle(), 12), 0.95);

        // A click on the help button opens the help pages.
        const std::string click = "DISPLAY=" + x->display() + " xdotool mousemove --window " +
                                  std::to_string(window) + " " + std::to_string(areaX + 150) + " " +
                                  std::to_string(areaY + 895) + " click 1";
        // The shell sets DISPLAY for xdotool alone; this process keeps its own.
        ASSERT_EQ(std::system(click.c_str()), 0);
        // The click arrives through the X server, so the game needs some frames to take it in
        // before it is asked about the help.
        game.send("frames 3");
        ASSERT_TRUE(game.receive().contains("frames"));
        game.send("get main.startScene.help");
        const nlohmann::json help = game.receive();
        // An answer without x reads as -1 and fails, so it can't pass for a help page at 0.
        EXPECT_EQ(help.value("x", -1.0), 0.0) << help.dump();

        // The libraries' complaints must turn up in the game's log and, as checked after the
        // block, not on its standard error.
        game.send("log");
        const std::string log = game.receive().dump();
        EXPECT_NE(log.find("session bus"), std::string::npos) << log;
        EXPECT_NE(log.find("ALSA lib"), std::string::npos) << log;
    }
    std::ifstream errorFile(errors);
    const std::string printed{std::istreambuf_iterator<char>(errorFile), {}};
    EXPECT_EQ(printed.find("session bus"), std::string::npos) << printed;
    EXPECT_EQ(printed.find("ALSA"), std::string::npos) << printed;
    fs::remove_all(storage);
}

}  // namespace
}  // namespace kelvorn::testing
