// Scene changes and the frame-rate gate (the interstitial's part: interstitial_gate_test.cpp).
#include "shell_fixture.hpp"

namespace kelvorn::game {
namespace {

using testing::ShellFixture;

class SceneSwitching : public ShellFixture {
  protected:
    void SetUp() override {
        launch();
        // Lets a tap on the title lead straight to the game; otherwise it would open the help.
        record()[std::string(save::keys::readHelpFlg)] = 1;
    }
};

TEST_F(SceneSwitching, TheTitleGoesLiveOnTheTenthFrameOfASmoothDisplay) {
    ASSERT_TRUE(main->startScene);
    // Ten frames at 24 per second take about 417 ms, within the 500 ms limit. After nine the
    // loading clip must still be there, and the tenth removes it.
    frames(9);
    EXPECT_NE(main->startScene->childByName("loading"), nullptr);
    frames(1);
    EXPECT_EQ(main->startScene->childByName("loading"), nullptr);
    EXPECT_EQ(main->nowSceneNo, 2);
}

TEST_F(SceneSwitching, ASlowWindowIsDiscardedAndCountingStartsAgain) {
    frames(5);
    // The ten frames now span about 417 + 400 = 817 ms, so the tenth one resets fpsCnt to 0
    // instead of letting the title go live. A full ten further frames are then needed, hence the 9
    // and 1 below.
    away(0.4);  // the first ten frames take more than 500 ms
    frames(5);
    EXPECT_NE(main->startScene->childByName("loading"), nullptr);
    EXPECT_EQ(main->fpsCnt, 0);
    frames(9);
    EXPECT_NE(main->startScene->childByName("loading"), nullptr);
    frames(1);
    EXPECT_EQ(main->startScene->childByName("loading"), nullptr);
}

TEST_F(SceneSwitching, TheStartTapClosesTheCurtainThenTheGameSceneOpensAndStartsItsAds) {
    toLiveTitle();
    log();
    sounds();
    titleToGame1();
    EXPECT_FALSE(main->startScene);
    ASSERT_TRUE(main->gameScene1);
    EXPECT_EQ(main->nowSceneNo, 3);
    auto* curtain = main->gameScene1->child<MovieClip>("fusuma");
    // Frame 1 at x 5000 is the curtain's resting place off the screen, which it reaches once it
    // has opened fully.
    EXPECT_EQ(curtain->currentFrame(), 1);
    EXPECT_EQ(curtain->x, 5000);
    const auto lines = log();
    EXPECT_EQ(count(lines, "ad_fotter._start()"), 1);
    const auto played = sounds();
    EXPECT_EQ(plays(played, "FusumaSound1"), 1);  // the title's curtain closing
    EXPECT_EQ(plays(played, "FusumaSound2"), 1);  // the game scene's curtain opening
}

TEST_F(SceneSwitching, ChangeGameOutsideOneToThreeChangesNothingAndTheSameNumberRebuilds) {
    toLiveTitle();
    titleToGame1();
    main->changeGame(2);
    // Held weakly so that the test does not keep the scene alive: it must survive the calls with 0
    // and 4, then expire when changeGame(2) replaces it with a new scene of the same number.
    const std::weak_ptr<Scene> harvest = main->gameScene2;
    ASSERT_FALSE(harvest.expired());
    main->changeGame(0);
    main->changeGame(4);
    EXPECT_EQ(main->gameScene2, harvest.lock());
    main->changeGame(2);
    EXPECT_TRUE(harvest.expired());
    EXPECT_TRUE(main->gameScene2);
    EXPECT_FALSE(main->gameScene1);
    EXPECT_EQ(main->numChildren(), 4u);  // three ad objects and the one scene
}

}  // namespace
}  // namespace kelvorn::game
