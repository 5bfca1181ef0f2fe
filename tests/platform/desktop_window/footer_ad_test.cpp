// The footer banner in the real window, served by the real service: when the
// grinding scene starts, its web view lies at the slot's rectangle mapped
// into the window (a phone-shaped layout in a smaller window, so the mapping
// scales), carries the runtime version of the shipped app descriptor, and
// shows the page there, also after a tap that stops and starts it at once.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>

#include "game_process.hpp"
#include "support/service_process.hpp"
#include "support/temp_dir.hpp"
#include "x_display.hpp"

namespace kelvorn::testing {
namespace {

// The footer's web view once it is attached and laid out, or null.
nlohmann::json shownFooter(const nlohmann::json& views) {
    for (const nlohmann::json& v : views.value("webViews", nlohmann::json::array())) {
        if (v.value("address", "").find("/kelvorn_fotter.php?") != std::string::npos &&
            v.value("attached", false) && v["widget"].is_object()) {
            return v;
        }
    }
    return nullptr;
}

nlohmann::json waitForFooter(GameProcess& game) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (std::chrono::steady_clock::now() < deadline) {
        game.ask("frames 6");
        const nlohmann::json footer = shownFooter(game.ask("get webViews"));
        if (!footer.is_null()) return footer;
    }
    return nullptr;
}

TEST(DesktopFooterAd, ShowsTheServedPageAtItsSlotInTheGrindingScene) {
    auto x = XServer::start(900, 1100);
    if (!x) GTEST_SKIP() << "Xvfb is not installed (Debian package xvfb)";
    const TempDir dir;
    const ServiceProcess service(dir / "service.db");
    ASSERT_TRUE(service.running());
    GameProcess game(x->display(), dir / "storage", dir / "stderr.txt",
                     {"--service", service.host(), "--screen", "1080x1920", "--window", "540x960",
                      "--seed", "1"});
    const nlohmann::json ready = game.receive(60);
    ASSERT_TRUE(ready.is_object() && ready.value("ready", false)) << "no first frame";

    // A first start opens the help pages; closing them starts the game.
    game.ask("frames 30");  // the title takes touches once the display runs smoothly
    ASSERT_TRUE(game.ask("tap main.startScene.startTap").contains("tap"));
    game.ask("frames 3");
    ASSERT_EQ(game.ask("get main.startScene.help").value("x", -1.0), 0.0) << "no help pages";
    ASSERT_TRUE(game.ask("tap main.startScene.help.close_btn").contains("tap"));
    const nlohmann::json footer = waitForFooter(game);
    ASSERT_TRUE(footer.is_object()) << "the footer never showed";
    EXPECT_NE(footer["address"].get<std::string>().find("&airVer=32&"), std::string::npos)
        << footer.dump();

    // _setDisplayFotter on a 1080 x 1920 screen: (0, 948) and 640 x 100 units.
    const nlohmann::json& slot = footer["rect"];
    EXPECT_EQ(slot,
              nlohmann::json({{"x", 0.0}, {"y", 948.0}, {"width", 640.0}, {"height", 100.0}}));
    const double scale = ready["scale"], left = ready["offsetX"], top = ready["offsetY"];
    const nlohmann::json& widget = footer["widget"];
    EXPECT_NEAR(widget["x"].get<double>(), left, 1);
    EXPECT_NEAR(widget["y"].get<double>(), top + 948 * scale, 1);
    EXPECT_NEAR(widget["width"].get<double>(), 640 * scale, 1);
    EXPECT_NEAR(widget["height"].get<double>(), 100 * scale, 1);

    const unsigned long window = findWindow(x->display(), "kelvorn");
    ASSERT_NE(window, 0u);
    const auto capture = [&] {
        game.ask("frames 24");  // a second for WebKit to paint
        return captureWindow(
            x->display(), window,
            static_cast<int>(ready["areaX"].get<double>() + widget["x"].get<double>()),
            static_cast<int>(ready["areaY"].get<double>() + widget["y"].get<double>()),
            widget["width"].get<int>(), widget["height"].get<int>());
    };
    const auto page = capture();
    ASSERT_TRUE(page.has_value());
    // The book's button stops the banner and the book starts it again at once;
    // under the slot the book's page replaces the menu bar, so a view that
    // draws nothing shows up as a change.
    ASSERT_TRUE(game.ask("tap main.gameScene1.menu_bar.zukan_btn").contains("tap"));
    ASSERT_TRUE(waitForFooter(game).is_object()) << "the footer did not come back with the book";
    const auto again = capture();
    ASSERT_TRUE(again.has_value());
    EXPECT_GT(sameShare(*page, *again, 12), 0.95);
}

}  // namespace
}  // namespace kelvorn::testing
