// The way through the harvest: from the mill into a harvest and back with
// more buckwheat, a fresh harvest from the result, the menu and the
// promotion buttons, and what a resume does while a harvest runs.
#include "grind/game_scene1.hpp"
#include "harvest_fixture.hpp"

namespace kelvorn::game {
namespace {

using testing::HarvestFixture;
namespace keys = save::keys;

class RoundTrip : public HarvestFixture {
  protected:
    // Plays a harvest that catches a ripe nut whenever one hangs.
    void playCatching(int catches) {
        startHarvest();
        int caught = 0;
        while (scene().gameFlag == 1) {
            if (const int slot = hangingSlot(); slot >= 0 && caught < catches) {
                dropIntoBasket(slot, 2);
                ++caught;
            }
            frames(1);
        }
        playOut();
    }
};

TEST_F(RoundTrip, FromTheMillToTheHarvestAndBackWithMoreBuckwheat) {
    launch();
    record()[std::string(keys::readHelpFlg)] = 1;
    record()[std::string(keys::game1StartUpFlg)] = 1;
    record()[std::string(keys::sozaiNokori)] = 0.0;
    toLiveTitle();
    titleToGame1();
    tap("gameScene1.menu_bar.game2_btn");
    frames(8 + 10 + 14);  // the mill's curtain closes, the gate, the harvest's curtain opens
    ASSERT_TRUE(main->gameScene2);
    playCatching(4);  // 1.5 + 2.0 + 2.5 + 3.0 g
    EXPECT_DOUBLE_EQ(recordReal(keys::sozaiNokori), 9);
    tap("gameScene2.menu_bar.game1_btn");
    frames(8 + 10 + 14);
    ASSERT_TRUE(main->gameScene1);
    EXPECT_DOUBLE_EQ(dynamic_cast<GameScene1&>(*main->gameScene1).sozaiNokori, 9);
}

TEST_F(RoundTrip, TheResultsCloseButtonStartsAFreshHarvestAtOnce) {
    enter();
    playCatching(2);
    const std::weak_ptr<Scene> first = main->gameScene2;
    sounds();
    tap("gameScene2.go_pop.close_btn");
    EXPECT_TRUE(first.expired());
    ASSERT_TRUE(main->gameScene2);
    EXPECT_EQ(scene().gameFlag, 0);
    EXPECT_EQ(scene().sozaiKosuuCnt, 0);
    EXPECT_EQ(plays(sounds(), "ClickSound"), 1);
    frames(24);
    tap("gameScene2.startTap");
    EXPECT_EQ(scene().gameFlag, 1);
}

TEST_F(RoundTrip, TheMenuAfterTheResultLeavesBehindTheCurtainWithNothingElseReacting) {
    enter();
    playCatching(1);
    log();
    tap("gameScene2.menu_bar.game3_btn");
    EXPECT_EQ(scene().nextSceneNum, 3);
    EXPECT_FALSE(pop().require("osusume_btn").visible);
    EXPECT_EQ(count(log(), "ad_fotter._stop()"), 2);  // the scene's and the popup's
    const std::weak_ptr<Scene> leaving = main->gameScene2;
    tap("gameScene2.go_pop.close_btn");
    EXPECT_EQ(main->gameScene2, leaving.lock()) << "the close button no longer reacts";
    frames(8);
    EXPECT_FALSE(main->gameScene2);
    EXPECT_TRUE(main->gameScene3);
}

TEST_F(RoundTrip, TheTitleButtonLeavesAtOnce) {
    enter();
    touch(TouchPhase::Down, "gameScene2.menu_bar.title_btn");
    EXPECT_FALSE(main->gameScene2);
    EXPECT_TRUE(main->startScene);
}

TEST_F(RoundTrip, ThePromotionButtonPausesTheBannerAndOpensTheOverlay) {
    enter();
    playCatching(1);
    log();
    sounds();
    tap("gameScene2.go_pop.osusume_btn");
    const auto lines = log();
    EXPECT_EQ(count(lines, "ad_fotter._chudan()"), 1);
    EXPECT_EQ(count(lines, "ad_appJisha._start()"), 1);
    EXPECT_EQ(plays(sounds(), "ClickSound"), 1);
}

TEST_F(RoundTrip, AResumeDuringAHarvestResumesTheBannerInsteadOfAnInterstitial) {
    enter();
    startHarvest();
    frames(30);
    platform->lifecycle().deactivate();
    away(60);
    log();
    platform->lifecycle().activate();
    const auto lines = log();
    EXPECT_EQ(count(lines, "ad_fotter._onActive()"), 1);
    EXPECT_EQ(count(lines, "interAdMC._start()"), 0);
    EXPECT_EQ(scene().gameFlag, 1);
}

}  // namespace
}  // namespace kelvorn::game
