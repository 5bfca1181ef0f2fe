// The talk gauge and the free talk it starts, the review line on every
// twentieth close of the character popup, and a change of character.
#include "grind/change_pop.hpp"
#include "grind/talk_gauge.hpp"
#include "grind_fixture.hpp"

namespace kelvorn::game {
namespace {

using testing::GrindFixture;
namespace keys = save::keys;

// Follows talk points from the grip on the handle to the free talk they start, with the bubble's
// mode showing which kind of line is running. Points gather while the mill turns, and a full gauge
// is spent on a free talk, unless a system line holds the bubble, in which case the points wait.
// Closing the popup can change the character or bring up the review line, and turns and counts are
// kept in the record. Sounds are read since the last call, so tests empty that log before the step
// they measure.
class Talk : public GrindFixture {
  protected:
    void SetUp() override { enter(); }
    TalkGauge& gauge() { return scene().talkGauge(); }
};

TEST_F(Talk, TheGaugeGrowsWithTheTalkPointsWhileTheHandleIsHeld) {
    EXPECT_FALSE(gauge().visible);
    gripAndCircle(10, 50);
    EXPECT_TRUE(gauge().visible);
    EXPECT_EQ(scene().talkPoint, 100);
    // Two points a frame make 100 after 50 frames. The bar is 200 wide at 2000 points, so 100
    // points give 10.
    EXPECT_NEAR(gauge().bar().stageBounds().width, 10, 0.5);
    EXPECT_EQ(gauge().logo().currentFrame(), 1);
    release();
    frames(1);
    EXPECT_FALSE(gauge().visible);
}

TEST_F(Talk, FullPointsStartAFreeTalkWithTheVoiceTheFullGaugeAndThePiro) {
    // Six short of full: two frames bring 1998, and the third starts the talk. That separates the
    // frame of the start from those before it.
    scene().talkPoint = 1994;
    gripAndCircle(10, 2);
    EXPECT_EQ(scene().talkPoint, 1998);
    sounds();
    circle(10, 1);
    const auto played = sounds();
    EXPECT_EQ(bubble().checkMode(), Fukidashi::MODE_FREE);
    EXPECT_EQ(bubble().serifLineCnt, 19);
    EXPECT_EQ(scene().talkPoint, 0);
    EXPECT_EQ(recordInt(keys::talkPoint), 0);
    EXPECT_EQ(plays(played, "Kao1Sound"), 1);
    EXPECT_EQ(plays(played, "PiroSound"), 1);
    EXPECT_TRUE(gauge().visible);
    // The points are back at 0 by now, yet the bar stays full for as long as the talk runs.
    EXPECT_NEAR(gauge().bar().stageBounds().width, 200, 0.5);
    EXPECT_EQ(gauge().logo().currentFrame(), 2);
    EXPECT_GE(gauge().bar().currentFrame(), 2);
    release();
    frames(10);
    EXPECT_TRUE(gauge().visible);  // shown for the whole talk, held or not
    EXPECT_EQ(plays(sounds(), "PiroSound"), 0);
}

TEST_F(Talk, TheFreeTalkTurnSurvivesARestart) {
    scene().talkPoint = 2000;
    frames(1);
    ASSERT_EQ(bubble().checkMode(), Fukidashi::MODE_FREE);
    // The turn is moved on and stored when the talk starts, not when it ends, so leaving in the
    // middle of a talk does not repeat it.
    EXPECT_EQ(recordInt(keys::talkNum(0)), 2);
    enter();
    EXPECT_EQ(bubble().talkNumArray[0], 2);
    scene().talkPoint = 2000;
    frames(1);
    EXPECT_EQ(bubble().serifLineCnt, 22);
    EXPECT_EQ(bubble().text(), KelvornPro::getCharaSerif(1, 22));
}

TEST_F(Talk, PointsThatFillDuringASystemTalkStartTheFreeTalkTheFrameAfterItEnds) {
    ASSERT_TRUE(bubble().setSysSerif(1, Fukidashi::SYS_ZUKAN));
    scene().talkPoint = 2000;
    // The system line holds for 218 frames, the 219th returns the bubble to position lines, and
    // the 220th starts the free talk. The full points are kept until then.
    frames(218);
    EXPECT_EQ(bubble().checkMode(), Fukidashi::MODE_SYS);
    EXPECT_EQ(scene().talkPoint, 2000);
    frames(1);
    EXPECT_EQ(bubble().checkMode(), Fukidashi::MODE_POS);
    sounds();
    frames(1);
    EXPECT_EQ(bubble().checkMode(), Fukidashi::MODE_FREE);
    EXPECT_EQ(scene().talkPoint, 0);
    EXPECT_EQ(plays(sounds(), "PiroSound"), 1);
}

TEST_F(Talk, TheReviewLineComesOnEveryTwentiethCloseOfThePopup) {
    const struct {
        int close;
        // The close numbers are running totals across the whole table: the inner loop adds only
        // the closes still missing.
        bool line;
    } checks[] = {{19, false}, {20, true}, {21, false}, {39, false}, {40, true}};
    int closes = 0;
    for (const auto& c : checks) {
        // A line left over from close 20 would otherwise still be showing at close 21 and count as
        // a new one.
        frames(300);  // any earlier line has run out
        sounds();
        while (closes < c.close) {
            scene()._closeChangePop();
            ++closes;
        }
        const bool line = bubble().checkMode() == Fukidashi::MODE_SYS && bubble().sysSerifNum == 4;
        EXPECT_EQ(line, c.line) << c.close;
        EXPECT_EQ(plays(sounds(), "Kao1Sound"), c.line ? 1 : 0) << c.close;
        // The stored count goes back to 0 on the twentieth close, so it stays between 0 and 19.
        EXPECT_EQ(recordInt(keys::closeChPopKaisuu), c.close % 20) << c.close;
    }
}

TEST_F(Talk, WithTheReviewFlagSetClosesAreNotCounted) {
    record()[std::string(keys::reviewFlg)] = 1;
    for (int i = 0; i < 25; ++i) scene()._closeChangePop();
    EXPECT_EQ(recordInt(keys::closeChPopKaisuu), 0);
    EXPECT_EQ(bubble().checkMode(), 0);
}

TEST_F(Talk, AnotherCharacterFromThePopupTakesOverFaceHandleAndRecordAndClearsTheBubble) {
    // A talk is started first so that the empty bubble after the change can only come from
    // clearing it.
    ASSERT_TRUE(bubble().setFreeTalk(1));
    // The popup keeps its own choice, and the scene takes it over only on closing.
    scene().changePop().charaNum = 7;
    scene()._closeChangePop();
    EXPECT_EQ(scene().charaNum, 7);
    EXPECT_EQ(recordInt(keys::charaNum), 7);
    EXPECT_EQ(scene().kelvorn().kaoMC().currentFrame(), 7);
    EXPECT_EQ(scene().kelvorn().handle().require<MovieClip>("_in").currentFrame(), 7);
    EXPECT_EQ(bubble().checkMode(), 0);
    EXPECT_EQ(scene().changePop().x, 5000);
    enter();
    EXPECT_EQ(scene().charaNum, 7);
}

TEST_F(Talk, ATouchOnTheFaceSpeaksOnceUntilTheVoiceEnds) {
    sounds();
    for (int i = 0; i < 3; ++i) {
        tap("gameScene1.kelvorn.kaoMC");
        frames(1);
    }
    // Reading the sounds here empties the log too, so the single voice expected at the end belongs
    // to the last tap alone.
    EXPECT_EQ(plays(sounds(), "Kao1Sound"), 1);
    EXPECT_EQ(scene().kelvorn().kaoMC().require<MovieClip>("_in").currentLabel(), "わらい");
    EXPECT_EQ(scene().voiceFlg, 1);
    // Ten seconds at 24 frames a second outlast the voice. Its end resets voiceFlg, and only then
    // does a touch speak again.
    frames(24 * 10);
    EXPECT_EQ(scene().voiceFlg, 0);
    tap("gameScene1.kelvorn.kaoMC");
    EXPECT_EQ(plays(sounds(), "Kao1Sound"), 1);
}

}  // namespace
}  // namespace kelvorn::game
