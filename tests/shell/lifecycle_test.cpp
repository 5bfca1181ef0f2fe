// Pausing, resuming, the long-absence return to the title, and exit.
#include "shell_fixture.hpp"
#include "stored_state.hpp"

namespace kelvorn::game {
namespace {

using testing::ShellFixture;

// Tests begin in the live grinding scene with both logs drained, so the entries they read come
// from their own pause, resume or exit.
class Lifecycle : public ShellFixture {
  protected:
    void SetUp() override {
        launch();
        // Has to be stored before titleToGame1() taps: without it the tap opens the help, and the
        // frames that follow never reach gameScene1.
        record()[std::string(save::keys::readHelpFlg)] = 1;
        toLiveTitle();
        titleToGame1();
        log();
        sounds();
    }
};

TEST_F(Lifecycle, PausingStopsMusicMutesStoresTheTimeAndStopsFrames) {
    platform->lifecycle().deactivate();
    EXPECT_EQ(main->chudanFlg, 1);
    EXPECT_FALSE(platform->lifecycle().keepAwake());
    EXPECT_DOUBLE_EQ(platform->display().frameRate(), 0);
    EXPECT_DOUBLE_EQ(main->levels.volume100.factor, 0);
    // Neither a frame nor away() has run since deactivate(), so the clock still shows the second
    // of the pause and an exact match is possible.
    EXPECT_EQ(recordInt(save::keys::lastAppData), platform->clock().unixSeconds());
    const auto played = sounds();
    ASSERT_FALSE(played.empty());
    EXPECT_EQ(played.front().event, "stop");
    EXPECT_EQ(played.front().sound, "Main1Sound");
    EXPECT_EQ(count(log(), "ad_fotter._chudan()"), 1);

    platform->lifecycle().deactivate();  // a second pause does nothing
    EXPECT_TRUE(log().empty());
    // step() is still called 24 times, a full second's worth at the normal rate, but at frame rate
    // 0 the stage must not tick.
    const auto framesBefore = platform->stage().tickCount();
    frames(24);
    EXPECT_EQ(platform->stage().tickCount(), framesBefore);
}

TEST_F(Lifecycle, ThePauseTimeReachesBothSavedCopies) {
    platform->lifecycle().deactivate();
    const std::int64_t paused = platform->clock().unixSeconds();
    // Reads the directory that launch() handed to the platform while the game is still running, so
    // the pause itself has to write both copies; nothing later would do it for this test.
    const kelvorn::testing::StoredState stored(dir / "storage");
    const auto primary = stored.recordFile("kelvorn_prim");
    const auto secondary = stored.localStore("kelvorn_seco");
    for (const auto& [copy, record] :
         {std::pair{"kelvorn_prim", primary}, {"kelvorn_seco", secondary}}) {
        ASSERT_TRUE(record.has_value()) << copy;
        EXPECT_EQ(save::readInt(*record, save::keys::lastAppData, 0), paused) << copy;
    }
}

TEST_F(Lifecycle, ResumingShortlyAfterKeepsTheSceneRestartsTheMusicAndOffersTheInterstitial) {
    const Scene* scene = main->gameScene1.get();
    platform->lifecycle().deactivate();
    // Drops the "stop" entry of the pause, leaving only what the resume plays.
    sounds();
    // 899 seconds, one short of the 900 at which the next test expects the title to be rebuilt.
    away(14 * 60 + 59);
    platform->lifecycle().activate();
    EXPECT_EQ(main->gameScene1.get(), scene);
    EXPECT_EQ(main->chudanFlg, 0);
    EXPECT_TRUE(platform->lifecycle().keepAwake());
    EXPECT_DOUBLE_EQ(platform->display().frameRate(), 24);
    EXPECT_DOUBLE_EQ(main->levels.volume100.factor, 1);
    EXPECT_EQ(plays(sounds(), "Main1Sound"), 1);
    EXPECT_EQ(count(log(), "interAdMC._start()"), 1);
    platform->lifecycle().activate();  // no second resume
    EXPECT_TRUE(sounds().empty());
}

TEST_F(Lifecycle, AfterFifteenMinutesAwayTheTitleIsRebuiltAndItsPassOpensTheFullScreenAd) {
    platform->lifecycle().deactivate();
    // Exactly 900 seconds already counts as a long absence; the limit is inclusive.
    away(15 * 60);
    platform->lifecycle().activate();
    EXPECT_FALSE(main->gameScene1);
    ASSERT_TRUE(main->startScene);
    EXPECT_EQ(main->infoDialogFlg, 0);
    EXPECT_EQ(main->interAdMC->interCnt, 0);
    // Drops the lines of the resume, so the one start counted below must come from the rebuilt
    // title passing its ten-frame gate.
    log();
    frames(10);
    EXPECT_EQ(count(log(), "ad_zengamen._start()"), 1);
}

TEST_F(Lifecycle, TheTitleItselfIsRebuiltAfterALongAbsence) {
    main->gameToTitle();
    frames(10);
    // A weak pointer does not keep the old title alive. That it expires while main->startScene is
    // set shows a new title replaced the old one, which was then destroyed.
    const std::weak_ptr<StartScene> title = main->startScene;
    platform->lifecycle().deactivate();
    away(3600);
    platform->lifecycle().activate();
    ASSERT_TRUE(main->startScene);
    EXPECT_TRUE(title.expired());
}

TEST_F(Lifecycle, ExitEndsTheProcess) {
    platform->lifecycle().exit();
    EXPECT_TRUE(platform->lifecycle().ended());
}

}  // namespace
}  // namespace kelvorn::game
