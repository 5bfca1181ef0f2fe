// Leaving the grinding scene through its menu, opening and closing the
// character popup, and what the scene leaves behind when it goes.
#include "grind/change_pop.hpp"
#include "grind_fixture.hpp"

namespace kelvorn::game {
namespace {

using testing::GrindFixture;
namespace keys = save::keys;

// Drives the scene through taps on named buttons and then checks which scene the shell holds. The
// setup enters the grinding scene, and each test leaves it or works its popup from there. Leaving
// for another game scene runs through a closing curtain, while leaving for the title is immediate.
// The log helpers hand over what has gathered since their last call, so a call with its result
// unused clears out earlier entries.
class Menu : public GrindFixture {
  protected:
    void SetUp() override { enter(); }
};

TEST_F(Menu, TheHarvestAndKneadButtonsCloseTheCurtainThenTheShellChangesScene) {
    const struct {
        const char* button;
        int scene;
    } cases[] = {{"game2_btn", 2}, {"game3_btn", 3}};
    // Each case has to enter again, because the case before it ended with the grinding scene gone.
    for (const auto& c : cases) {
        enter();
        log();
        tap(std::string("gameScene1.menu_bar.") + c.button);
        EXPECT_EQ(scene().nextSceneNum, c.scene);
        EXPECT_FALSE(scene().require("tips_bar").visible);
        EXPECT_EQ(count(log(), "ad_fotter._stop()"), 1);
        // The scene must live through seven frames and be gone after the eighth, so both sides of
        // the change are pinned.
        frames(7);
        ASSERT_TRUE(main->gameScene1) << "the curtain is still closing";
        frames(1);
        EXPECT_FALSE(main->gameScene1);
        EXPECT_TRUE(c.scene == 2 ? main->gameScene2 : main->gameScene3);
    }
}

TEST_F(Menu, TheTitleButtonLeavesAtOnce) {
    press("gameScene1.menu_bar.title_btn");
    EXPECT_FALSE(main->gameScene1);
    EXPECT_TRUE(main->startScene);
}

TEST_F(Menu, TheCharacterButtonOpensThePopupAndItsCloseButtonCountsTheClose) {
    // The flag index counts from 0, so 4 unlocks character 5. It has not been seen yet, which is
    // why the new mark shows.
    enter([](save::Record& r) { r[keys::kaihouKelvornFlg(4)] = 1; });
    ASSERT_TRUE(scene().require<Container>("change_btn").require("newMark").visible);
    tap("gameScene1.change_btn");
    EXPECT_EQ(scene().changePop().x, 0);
    tap("gameScene1.change_pop.close_btn");
    // A closed popup is parked at x 5000, and an open one stands at 0; its position tells the two
    // states apart.
    EXPECT_EQ(scene().changePop().x, 5000);
    EXPECT_EQ(recordInt(keys::closeChPopKaisuu), 1);
    EXPECT_EQ(scene().charaNum, 1);
    EXPECT_FALSE(scene().require<Container>("change_btn").require("newMark").visible);
}

TEST_F(Menu, ALeavingSceneStopsItsStoneLoopAndTakesItsHandlersWithIt) {
    // Taken while the scene is alive. After the press it serves only to build the handler key and
    // must not be dereferenced.
    const GameScene1* leaving = &scene();
    gripAndCircle(10, 3);
    sounds();
    press("gameScene1.menu_bar.title_btn");
    const auto log = sounds();
    EXPECT_TRUE(std::any_of(log.begin(), log.end(), [](const headless::SoundLogEntry& e) {
        return e.event == "stop" && e.sound == "IshiSound2";
    }));
    EXPECT_FALSE(
        platform->stage().onEnterFrame().has(HandlerKey::of(leaving, &GameScene1::play_loop)));
    EXPECT_TRUE(platform->stage().onTouchMove().empty());
    frames(30);  // the title's frames run without the old scene
}

}  // namespace
}  // namespace kelvorn::game
