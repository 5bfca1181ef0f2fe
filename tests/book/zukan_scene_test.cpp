// The book as the grinding and harvest scenes use it: parked over all but
// the loading cover and the curtain, opened from the menu's book button and
// closed by its own close button, each scene handling its ads around it.
#include "book_fixture.hpp"
#include "grind/fukidashi.hpp"
#include "harvest/harvest_fixture.hpp"

namespace kelvorn::game {
namespace {

using testing::BookFixture;
using testing::HarvestFixture;

// The footer banner's calls among the debug-log lines, in order.
std::vector<std::string> bannerCalls(const std::vector<std::string>& lines) {
    // Keeps the order of the lines and picks out three calls only, so a pause or resume of the
    // footer goes unnoticed. The argument is part of the pattern: _setDisplayFotter with anything
    // but 40 would be missing from the result and fail the comparison.
    std::vector<std::string> calls;
    for (const auto& line : lines) {
        for (const char* call : {"_stop()", "_setDisplayFotter(40)", "_start()"}) {
            if (line.find("ad_fotter." + std::string(call)) != std::string::npos)
                calls.emplace_back(call);
        }
    }
    return calls;
}

using Calls = std::vector<std::string>;

class GrindBook : public BookFixture {};

TEST_F(GrindBook, TheMenuOpensItOverTheMillAndClosingItBringsTheMillsBookLine) {
    enter([](save::Record& r) { r[std::string(save::keys::charaNum)] = 2; });
    Zukan& zukan = scene().zukan();
    // Parked means moved off to the right; the book exists from the scene's start and opening it
    // just brings x to 0.
    EXPECT_EQ(zukan.x, 3000);
    EXPECT_GT(scene().indexOf(zukan), scene().indexOf(scene().require("change_pop")));
    // Directly under the curtain, so the curtain still covers an open book when the scene changes.
    EXPECT_EQ(scene().indexOf(zukan) + 1, scene().indexOf(scene().require("fusuma")));
    log();
    open();
    EXPECT_EQ(zukan.x, 0);
    EXPECT_EQ(zukan.y, 0);
    EXPECT_FALSE(scene().require("tips_bar").visible);
    // Order matters here: the banner is stopped, then moved, then started. The log was drained
    // just before, so exactly one such round may appear for opening.
    EXPECT_EQ(bannerCalls(log()), (Calls{"_stop()", "_setDisplayFotter(40)", "_start()"}));
    EXPECT_EQ(zukan.listPageNum, 1);
    // Drains the opening's sounds, so the voice counted below belongs to the closing.
    sounds();
    close();
    EXPECT_EQ(zukan.x, 3000);
    EXPECT_TRUE(scene().require("tips_bar").visible);
    EXPECT_EQ(bannerCalls(log()), (Calls{"_stop()", "_setDisplayFotter(40)", "_start()"}));
    EXPECT_EQ(bubble().sysSerifNum, Fukidashi::SYS_ZUKAN);
    EXPECT_EQ(plays(sounds(), "Kao2Sound"), 1);
    EXPECT_EQ(scene().voiceFlg, 1);
}

TEST_F(GrindBook, ALeavingSceneTakesTheBooksCloseHandlerWithIt) {
    enter();
    DisplayObject& closeBtn = scene().zukan().require("close_btn");
    // Without this the check after _remove would also pass for a button that never had a handler.
    ASSERT_FALSE(closeBtn.onTouchDown().empty());
    scene()._remove();
    // The reference was taken before _remove, which has to strip the handlers while the button
    // itself still exists.
    EXPECT_TRUE(closeBtn.onTouchDown().empty());
}

// Reaches the same book through the harvest scene's own menu and button paths.
class HarvestBook : public HarvestFixture {
  protected:
    Zukan& zukan() { return scene().zukan(); }
    void openBook() { tap("gameScene2.menu_bar.zukan_btn"); }
    void closeBook() { tap("gameScene2.zukan.close_btn"); }
};

TEST_F(HarvestBook, BeforeAHarvestTheSceneAndAfterItTheResultHandleTheAds) {
    enter();
    EXPECT_EQ(zukan().x, 3000);
    EXPECT_EQ(scene().indexOf(zukan()) + 1, scene().indexOf(scene().require("fusuma")));
    EXPECT_GT(scene().indexOf(zukan()), scene().indexOf(scene().require("startTap")));
    log();
    openBook();
    EXPECT_EQ(zukan().x, 0);
    EXPECT_FALSE(scene().require("tips_bar").visible);
    EXPECT_EQ(bannerCalls(log()), (Calls{"_stop()", "_setDisplayFotter(40)", "_start()"}));
    closeBook();
    EXPECT_EQ(zukan().x, 3000);
    EXPECT_TRUE(scene().require("tips_bar").visible);
    EXPECT_EQ(bannerCalls(log()), (Calls{"_stop()", "_setDisplayFotter(40)", "_start()"}));

    startHarvest();
    playOut();
    // The harvest must be over here, because from now on the result popup and not the scene looks
    // after the ads.
    ASSERT_EQ(scene().gameFlag, 2);
    auto& osusume = pop().require("osusume_btn");
    ASSERT_TRUE(osusume.visible);
    log();
    openBook();
    EXPECT_FALSE(osusume.visible) << "the popup's own stopAd";
    // One round of calls, not two: if the scene answered along with the popup, the three calls
    // would appear twice.
    EXPECT_EQ(bannerCalls(log()), (Calls{"_stop()", "_setDisplayFotter(40)", "_start()"}));
    closeBook();
    EXPECT_TRUE(osusume.visible) << "the popup's own startAd";
    // Closing follows the same rule, and the popup's button comes back with the banner.
    EXPECT_EQ(bannerCalls(log()), (Calls{"_stop()", "_setDisplayFotter(40)", "_start()"}));
}

}  // namespace
}  // namespace kelvorn::game
