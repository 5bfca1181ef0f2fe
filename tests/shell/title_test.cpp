// The title: first start through the help pages, the help arrows, the buttons while leaving.
#include "shell/help.hpp"
#include "shell_fixture.hpp"

namespace kelvorn::game {
namespace {

using testing::ShellFixture;

class Title : public ShellFixture {
  protected:
    // readHelpFlg is deliberately not set here: TearDown() deleted the storage of the previous
    // test, so each test meets the title as on a first start.
    void SetUp() override {
        launch();
        toLiveTitle();
        sounds();
    }
    Help& help() { return *main->startScene->child<Help>("help"); }
    MovieClip& arrow(const char* name) { return *help().child<MovieClip>(name); }
};

TEST_F(Title, FirstStartOpensTheHelpAndClosingItStoresTheFlagAndStartsTheGame) {
    tap("startScene.startTap");
    // x 0 puts the help on the screen and 3000 parks it off the screen, so the position tells
    // whether it is open.
    EXPECT_EQ(help().x, 0);
    EXPECT_EQ(help().currentFrame(), 1);
    EXPECT_FALSE(main->startScene->childByName("osusume_btn")->visible);
    tap("startScene.help.right_btn");
    tap("startScene.help.close_btn");
    EXPECT_EQ(recordInt(save::keys::readHelpFlg), 1);
    EXPECT_EQ(help().x, 3000);
    // Closing the help starts the curtain by itself, without a second tap; nine frames bring it to
    // frame 10, where the game scene is created.
    frames(9);
    EXPECT_TRUE(main->gameScene1);
}

TEST_F(Title, HelpFromTheHelpButtonMarksItReadAndTheTitleStays) {
    tap("startScene.help_btn");
    // The flag records that the help was opened by its button and not by the start tap, which is
    // why closing it leaves the title in place.
    EXPECT_EQ(main->startScene->helpBtnFlg, 1);
    tap("startScene.help.close_btn");
    EXPECT_EQ(recordInt(save::keys::readHelpFlg), 1);
    EXPECT_EQ(main->startScene->helpBtnFlg, 0);
    // More than the nine frames a closing curtain needs, so a wrongly started game would show by
    // now.
    frames(12);
    EXPECT_TRUE(main->startScene);
    tap("startScene.startTap");  // now the game starts at once
    frames(9);
    EXPECT_TRUE(main->gameScene1);
}

TEST_F(Title, ArrowsShowOnlyWhereThereIsAPageAndDoNothingBeyondTheEnds) {
    tap("startScene.help_btn");
    // Drops the click of the help button, so the count of 3 below covers just the three presses on
    // the right arrow.
    sounds();
    struct PageArrows {
        int page;
        bool left, right;
    };
    for (const PageArrows& expected : {PageArrows{1, false, true}}) {
        EXPECT_EQ(help().nowPage, expected.page);
        EXPECT_EQ(arrow("left_btn").visible, expected.left);
        EXPECT_EQ(arrow("right_btn").visible, expected.right);
    }
    const std::vector<PageArrows> forward = {{2, true, true}, {3, true, true}, {4, true, false}};
    for (const PageArrows& expected : forward) {
        tap("startScene.help.right_btn");
        EXPECT_EQ(help().nowPage, expected.page);
        EXPECT_EQ(help().currentFrame(), expected.page);
        EXPECT_EQ(arrow("left_btn").visible, expected.left);
        EXPECT_EQ(arrow("right_btn").visible, expected.right);
    }
    EXPECT_EQ(plays(sounds(), "ClickSound"), 3);
    help().changePage(5);  // out of range: ignored
    EXPECT_EQ(help().nowPage, 4);
    // The arrow is visible only while its bounds are read; it is hidden again before the touch,
    // which then lands on the empty place.
    arrow("right_btn").visible = true;  // a press on a hidden arrow's place does nothing
    const Rect b = arrow("right_btn").stageBounds();
    arrow("right_btn").visible = false;
    platform->stage().touch(TouchPhase::Down, 0, b.x + b.width / 2, b.y + b.height / 2);
    EXPECT_EQ(help().nowPage, 4);
    EXPECT_EQ(plays(sounds(), "ClickSound"), 0);
}

TEST_F(Title, APressReleasedOutsideTheArrowKeepsItPressedUntilItIsHiddenAndShown) {
    tap("startScene.help_btn");
    touch(TouchPhase::Down, "startScene.help.right_btn");
    // The release lands far from the arrow, so the arrow does not return to frame 1 by itself.
    platform->stage().touch(TouchPhase::Up, 0, 5, 5);
    EXPECT_EQ(arrow("right_btn").currentFrame(), 2);
    // Page 4 is the last and hides the right arrow; going back to page 3 shows it again, and that
    // resets it from frame 2 to frame 1.
    help().changePage(4);
    help().changePage(3);
    EXPECT_EQ(arrow("right_btn").currentFrame(), 1);
}

TEST_F(Title, NothingIsTappableWhileTheCurtainCloses) {
    record()[std::string(save::keys::readHelpFlg)] = 1;
    tap("startScene.startTap");
    // Drops the sounds of the start tap. No frame runs after it, so the taps below arrive while
    // the title is still present and its curtain has only begun to close.
    sounds();
    tap("startScene.help_btn");
    tap("startScene.sound_btn");
    tap("startScene.startTap");
    EXPECT_EQ(help().x, 3000);
    EXPECT_EQ(main->soundNg, 0);
    EXPECT_TRUE(sounds().empty());
}

}  // namespace
}  // namespace kelvorn::game
