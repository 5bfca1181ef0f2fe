// The start-up order and the curtain's calls at its frames.
#include <gmock/gmock.h>

#include "shell/shell_clips.hpp"
#include "shell_fixture.hpp"

namespace kelvorn::game {
namespace {

using ::testing::ElementsAre;
using testing::ShellFixture;
using ::testing::StartsWith;

class StartUp : public ShellFixture {};

TEST_F(StartUp, CreatesTheAdObjectsInOrderThenShowsTheTitleBehindItsLoadingClip) {
    // Empties the log before the launch rather than after it, because the lines under test are
    // written while Main is being created.
    log();
    launch("ios");
    std::vector<std::string> created;
    for (const std::string& line : log()) {
        // Other start-up lines are left out, so the list below fixes the order of these calls
        // without depending on what else is logged between them.
        if (line.find(".created") != std::string::npos ||
            line.find("_setDisplayFotter") != std::string::npos) {
            created.push_back(line);
        }
    }
    // ElementsAre demands this exact order and no extra entries. The footer's display call must
    // come directly after its creation, and the two inner ads after the interstitial that holds
    // them.
    EXPECT_THAT(
        created,
        ElementsAre("ad_zengamen.created http://127.0.0.1:8724/app_cm/300x250_disp_ver2.php"
                    "?app_id=24&v_no=2.0.0&airVer=32",
                    "ad_fotter.created "
                    "http://127.0.0.1:8724/ad/kelvorn/kelvorn_fotter.php?app_id=24&v_no=2.0.0"
                    "&airVer=32",
                    "ad_fotter._setDisplayFotter(40)",
                    "interAdMC.created "
                    "http://127.0.0.1:8724/ad/kelvorn/kelvorn_600_500.php?app_id=24&v_no=2.0.0",
                    StartsWith("interAdMC.ad1.created"), StartsWith("interAdMC.ad2.created"),
                    StartsWith("ad_appJisha.created http://127.0.0.1:8724/prof/index_ver3.php")));
    EXPECT_TRUE(main->so);
    EXPECT_TRUE(platform->lifecycle().keepAwake());
    EXPECT_TRUE(platform->audio().ambientMode());
    EXPECT_EQ(recordInt(save::keys::soundNg), 0);  // soundSet() wrote the switch back
    ASSERT_TRUE(main->startScene);
    // No frame has run yet, so the title exists but still waits behind its loading clip.
    EXPECT_NE(main->startScene->childByName("loading"), nullptr);
    EXPECT_EQ(main->nowSceneNo, 2);
}

TEST_F(StartUp, OnlyIOSGetsAmbientAudio) {
    launch("android");
    EXPECT_FALSE(platform->audio().ambientMode());
}

// A scene that records what its curtain asks of it, and at which frame.
class RecordingScene : public Scene {
  public:
    // Borrows the "KneadScene" clip, which supplies the "fusuma" child that curtain() looks up.
    RecordingScene(int no, Main& main, std::vector<std::string>& calls)
        : Scene(no, main, "KneadScene"), calls_(calls) {}
    void _start() override {}
    void _remove() override {}
    // Replaces the real scene change with a note of the curtain's current frame, so the scene
    // stays in place and the same curtain can be opened afterwards.
    void changeGame() override {
        calls_.push_back("changeGame@" + std::to_string(curtain().currentFrame()));
    }
    void startAd() override {
        calls_.push_back("startAd@" + std::to_string(curtain().currentFrame()));
    }
    void stopAd() override {}
    MovieClip& curtain() { return require<MovieClip>("fusuma"); }

  private:
    // A reference to the test's own vector, which therefore has to outlive any frame in which the
    // curtain can still call the scene.
    std::vector<std::string>& calls_;
};

TEST_F(StartUp, TheCurtainCallsItsSceneWhenClosedAndWhenOpenAndPlaysTheDoorSounds) {
    launch();
    std::vector<std::string> calls;
    auto scene = std::make_shared<RecordingScene>(3, *main, calls);
    // The scene has to be on the stage for its curtain to advance with the frames.
    main->addChild(scene);
    auto& curtain = scene->curtain();
    sounds();
    curtain.gotoAndPlay(2);
    // Frame 2 to frame 10 takes eight steps. The remaining ones show that the curtain stays
    // stopped there and calls changeGame() only once.
    frames(10);
    EXPECT_THAT(calls, ElementsAre("changeGame@10"));
    EXPECT_FALSE(curtain.isPlaying());
    curtain.gotoAndPlay(Fusuma::kOpenLabel);
    // Enough frames to run from the open label through the end and back to frame 1, where
    // startAd() is called and the curtain parks.
    frames(13);
    EXPECT_THAT(calls, ElementsAre("changeGame@10", "startAd@1"));
    EXPECT_EQ(curtain.x, Fusuma::kParkedX);
    EXPECT_FALSE(curtain.isPlaying());
    std::vector<headless::SoundLogEntry> doors;
    // Only door sounds that were started are kept. Their distance in time is checked below: 15
    // frames at 24 per second are 625000 microseconds, with one microsecond allowed for rounding.
    for (const auto& e : sounds()) {
        if (e.event == "play" && e.sound.rfind("Fusuma", 0) == 0) doors.push_back(e);
    }
    ASSERT_EQ(doors.size(), 2u);
    EXPECT_EQ(doors[0].sound, "FusumaSound1");
    EXPECT_EQ(doors[1].sound, "FusumaSound2");
    EXPECT_EQ(doors[1].level, "volume100");
    // Frame 2 at the first goto; ten frames later the goto to frame 12, and frame 17 five after
    // that.
    EXPECT_NEAR(static_cast<double>(doors[1].atMicros - doors[0].atMicros), 15 * 1e6 / 24, 1);
}

}  // namespace
}  // namespace kelvorn::game
