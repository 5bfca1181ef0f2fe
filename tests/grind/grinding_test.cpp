// Grinding: the rings under the finger, the mill following it, the levels
// and what each level takes and gives, the stone sounds and coasting.
#include "grind/mill_motion.hpp"
#include "grind/talk_gauge.hpp"
#include "grind_fixture.hpp"
#include "runtime/text_field.hpp"

#include <tuple>

namespace kelvorn::game {
namespace {

using testing::GrindFixture;
namespace keys = save::keys;

// Tests drive the mill through the fixture's finger, usually one move and one frame at a time, so
// the numbers of frames below are exact. Stocks carry over in the record from one enter() to the
// next, which is why tests that enter again compare differences.
class Grinding : public GrindFixture {
  protected:
    void SetUp() override { enter(); }

    // The stone loops started in a sound log, as "sound@level".
    static std::vector<std::string> loops(const std::vector<headless::SoundLogEntry>& log) {
        // The repeat count separates the running stone loops from the single clicks of the slow
        // mill, which use the name IshiSound1 too.
        std::vector<std::string> started;
        for (const auto& e : log)
            if (e.event == "play" && e.repeats == GameScene1::ISHI_LOOP_REPEATS)
                started.push_back(e.sound + "@" + e.level);
        return started;
    }
    // The frames the mill moves by in each of the next `n` frames.
    std::vector<int> movesOver(int n) {
        std::vector<int> moves;
        for (int i = 0; i < n; ++i) {
            const int before = scene().kelvorn().currentFrame();
            frames(1);
            // The signed step the short way round the 120 frames, so passing from 120 to 1 counts
            // as 1 and not as -119.
            moves.push_back(MillMotion::shortestStep(scene().kelvorn().currentFrame(), before));
        }
        return moves;
    }
};

// Each pair of radii lies three units on either side of an edge: 40, 95, 140, 200, 250 and 300 in
// the drawing's units. Areas count inwards, from 0 outside the rings to 6 in the centre. No finger
// has been put down, so the area follows a mere move.
TEST_F(Grinding, TheAreaUnderTheFingerIsFoundFromTheRingsDrawnShapes) {
    const struct {
        double r;
        int area;
    } cases[] = {{0, 6},   {37, 6},  {43, 5},  {92, 5},  {98, 4},  {137, 4}, {143, 3},
                 {197, 3}, {203, 2}, {247, 2}, {253, 1}, {297, 1}, {303, 0}, {310, 0}};
    for (const double k : {0.0, 45.0, 135.0, 260.0}) {
        for (const auto& c : cases) {
            pointer(TouchPhase::Move, around(c.r, k));
            frames(1);
            EXPECT_EQ(scene().nowAreaNum, c.area) << "r " << c.r << " at " << k << " degrees";
        }
    }
}

// The screen is 640 wide, while its top and height come from the fit, so the cases stand one pixel
// on either side of those edges. Area 0 means on the screen but off the rings, which is not the
// same as -1.
TEST_F(Grinding, AFingerOutsideTheVisibleScreenIsInAreaMinusOne) {
    const ScreenFit& fit = main->fit;
    const struct {
        double x, y;
        int area;
    } cases[] = {{-1, 470, -1},
                 {641, 470, -1},
                 {320, fit.stdY - 1.0, -1},
                 {320, fit.stdY + fit.displaynHeight + 1.0, -1},
                 {320, fit.stdY + 1.0, 0},
                 {1, 300, 0}};
    for (const auto& c : cases) {
        pointer(TouchPhase::Move, {c.x, c.y});
        frames(1);
        EXPECT_EQ(scene().nowAreaNum, c.area) << c.x << " " << c.y;
    }
}

// A mill frame covers 3 degrees: 31 degrees gives frame 10, and anything under 3 gives 120 in
// place of 0. Each step is measured from the row before, so the order matters. From 10 to 119 the
// short way is -11. Exactly half a turn takes the sign opposite to the plain difference: 10 to 70
// gives -60, and 70 back to 10 gives 60.
TEST_F(Grinding, TheMillTurnsToTheFingersAngle) {
    gripAndCircle(0, 1);
    const struct {
        double k;
        int frame, step;
    } cases[] = {{1, 120, -1},   {3.5, 1, 1},    {31, 10, 9},
                 {211, 70, -60}, {30.5, 10, 60}, {359, 119, -11}};
    for (const auto& c : cases) {
        pointer(TouchPhase::Move, around(kGripRadius, c.k));
        frames(1);
        EXPECT_EQ(scene().kelvorn().currentFrame(), c.frame) << c.k;
        EXPECT_EQ(scene().defFrame, c.step) << c.k;
    }
}

// One pace of the finger and what a single frame at that pace takes and gives. With the grip at
// 168 * 0.9 = 151.2 on screen, the paces of 2, 10, 20 and 40 degrees move the finger about 5, 26,
// 53 and 103 units a frame. An empty loop name means that the level starts no stone loop.
struct LevelCase {
    double degreesPerFrame;  // on the grip radius: 2 r sin(d / 2) a frame, at the mill's scale
    int level;
    double sozai, kona;
    int talk;
    const char* ishiLoop;
};

TEST_F(Grinding, EachLevelTakesIngredientAndGivesFlourAndTalkPointsInTheMiddleRing) {
    const LevelCase cases[] = {{2, 1, 0.5, 0.25, 1, ""},
                               {10, 2, 1.25, 0.75, 2, "IshiSound2@volume100"},
                               {20, 3, 1.5, 1.25, 3, "IshiSound3@volume100"},
                               {40, 4, 2, 2, 4, "IshiSound4@volume100"}};
    for (const LevelCase& c : cases) {
        // A new launch for each pace: a mill that has not yet moved takes its level on the first
        // measured frame, while a change from another level would need twelve.
        enter();
        sounds();
        gripAndCircle(c.degreesPerFrame, 1);
        EXPECT_EQ(scene().speedLevel(), c.level) << "on the first measured frame";
        // The amounts are noted after that first frame, so exactly ten frames of yield lie between
        // the two readings.
        const GameScene1& s = scene();
        const double sozai = s.sozaiNokori, kona = s.konaRyou;
        const int talk = s.talkPoint;
        circle(c.degreesPerFrame, 10);
        EXPECT_EQ(s.speedLevel(), c.level);
        EXPECT_DOUBLE_EQ(sozai - s.sozaiNokori, 10 * c.sozai) << c.level;
        EXPECT_DOUBLE_EQ(s.konaRyou - kona, 10 * c.kona) << c.level;
        EXPECT_EQ(s.talkPoint - talk, 10 * c.talk) << c.level;
        // Written at once, every frame.
        EXPECT_EQ(recordReal(keys::sozaiNokori), s.sozaiNokori);
        EXPECT_EQ(recordReal(keys::konaRyou), s.konaRyou);
        EXPECT_EQ(recordInt(keys::talkPoint), s.talkPoint);
        // The flour clip's frame follows the level, from frame 3 at level 1 to frame 6 at level 4.
        // Frame 1 is the one shown when no flour falls.
        EXPECT_EQ(scene().require<MovieClip>("konaMC").currentFrame(), c.level + 2);
        const auto log = sounds();
        const auto started = loops(log);
        if (*c.ishiLoop == '\0') {
            EXPECT_TRUE(started.empty());
            EXPECT_GT(plays(log, "IshiSound1"), 0);  // the slow mill's clicks
        } else {
            // One entry for the whole run: the loop starts when the level is reached and is not
            // started again on later frames.
            EXPECT_EQ(started, std::vector<std::string>{c.ishiLoop});
        }
    }
}

// Radius 120 lies between the edges at 95 and 140. The finger grips in ring 3 first, but it stands
// still for that frame and so earns nothing there.
TEST_F(Grinding, OutsideTheMiddleRingGrindingGivesNoTalkPoints) {
    gripAndCircle(6, 10, 120);  // ring 4
    EXPECT_EQ(scene().nowAreaNum, 4);
    EXPECT_EQ(scene().talkPoint, 0);
    EXPECT_GT(scene().konaRyou, 0);
}

// Eleven frames at the new pace leave the level alone and the twelfth changes it, upwards and
// downwards alike. Only the first level after standing still comes at once.
TEST_F(Grinding, LevelsRiseAndFallOnlyAfterTwelveFrames) {
    gripAndCircle(10, 1);
    ASSERT_EQ(scene().speedLevel(), 2);
    circle(20, 11);
    EXPECT_EQ(scene().speedLevel(), 2);
    circle(20, 1);
    EXPECT_EQ(scene().speedLevel(), 3);
    circle(10, 11);
    EXPECT_EQ(scene().speedLevel(), 3);
    circle(10, 1);
    EXPECT_EQ(scene().speedLevel(), 2);
}

// The limits are 0 to 2000 for ingredient and talk points, and 0 to 9999.99 for flour. Starting
// values are set straight on the fields, past the clamp, so the talk points can begin at 5000;
// adding -2000 gives 3000, which shows that the sum is clamped and not just the amount added.
TEST_F(Grinding, StocksAreClampedAtTheirLimits) {
    const struct {
        double start, add, expected;
        bool kona;
    } cases[] = {{10, -20, 0, false},        {1990, 50, 2000, false},  {0.25, -0.5, 0, false},
                 {10, -20, 0, true},         {9999, 5, 9999.99, true}, {9999.99, 2, 9999.99, true},
                 {5000, 0.25, 5000.25, true}};
    for (const auto& c : cases) {
        GameScene1& s = scene();
        if (c.kona) {
            s.konaRyou = c.start;
            s.addKona(c.add);
            EXPECT_DOUBLE_EQ(s.konaRyou, c.expected) << c.start << " + " << c.add;
            EXPECT_EQ(recordReal(keys::konaRyou), s.konaRyou);
        } else {
            s.sozaiNokori = c.start;
            s.addSozai(c.add);
            EXPECT_DOUBLE_EQ(s.sozaiNokori, c.expected) << c.start << " + " << c.add;
            EXPECT_EQ(recordReal(keys::sozaiNokori), s.sozaiNokori);
        }
    }
    const struct {
        int start, add, expected;
    } talk[] = {{10, -20, 0}, {1999, 4, 2000}, {5000, -2000, 2000}};
    for (const auto& c : talk) {
        scene().talkPoint = c.start;
        scene().addTalkPoint(c.add);
        EXPECT_EQ(scene().talkPoint, c.expected) << c.start << " + " << c.add;
    }
}

TEST_F(Grinding, FlourAtItsCapStillSpendsIngredient) {
    scene().konaRyou = 9999.99;
    gripAndCircle(10, 5);
    EXPECT_DOUBLE_EQ(scene().konaRyou, 9999.99);
    // Five frames at level 2 spend 6.25 of the 1000 a new game starts with. The frame on which the
    // grip takes hold spends nothing.
    EXPECT_DOUBLE_EQ(scene().sozaiNokori, 1000 - 5 * 1.25);
}

TEST_F(Grinding, TheFrameThatEmptiesTheStockStillYieldsThenTheNoIngredientTalkComesOnce) {
    // Less than the 1.25 a level 2 frame takes. The frame still gives its full 0.75 of flour, not
    // a share of it, and the stock stops at 0 without going below.
    scene().sozaiNokori = 0.3;
    gripAndCircle(10, 1);
    EXPECT_EQ(scene().sozaiNokori, 0);
    EXPECT_DOUBLE_EQ(scene().konaRyou, 0.75);
    EXPECT_EQ(scene().require<MovieClip>("konaMC").currentFrame(), 1);
    sounds();
    circle(10, 1);
    EXPECT_EQ(bubble().checkMode(), Fukidashi::MODE_SYS);
    EXPECT_EQ(bubble().serifLineCnt, 7);
    EXPECT_FALSE(scene().talkGauge().visible);
    EXPECT_EQ(plays(sounds(), "Kao1Sound"), 1);
    // Thirty frames lie well within the first line's 72, so a slot still at 7 means that the talk
    // goes on, and the flour stays where it was.
    circle(10, 30);
    EXPECT_DOUBLE_EQ(scene().konaRyou, 0.75);
    EXPECT_EQ(scene().speedLevel(), 2);  // the mill still follows the finger
    EXPECT_EQ(bubble().serifLineCnt, 7);
}

TEST_F(Grinding, AfterEightyFourRecordedFramesTheBubbleJudgesTheirAverageRing) {
    gripAndCircle(10, 84);
    EXPECT_EQ(bubble().checkMode(), 0);
    circle(10, 1);
    EXPECT_EQ(bubble().checkMode(), Fukidashi::MODE_POS);
    EXPECT_EQ(bubble().serifNum, 3);
    EXPECT_EQ(bubble().text(), KelvornPro::getCharaSerif(1, 3));
    EXPECT_EQ(scene().hyoukaCnt, 0);
}

// tapFlg is 2 while the finger holds the handle, 1 when it is down without a grip, and 0 once it
// is lifted. Radius 20 is inside the centre, whose line comes at once without waiting for a
// verdict. Moving back onto the ring takes hold again with no new touch, and unlike a release, the
// slip does not clear the evaluation count.
TEST_F(Grinding, SlidingIntoTheCentreLosesTheGripUntilTheFingerIsBackOnTheRing) {
    gripAndCircle(10, 5);
    sounds();
    pointer(TouchPhase::Move, around(20, angle));
    frames(1);
    EXPECT_EQ(scene().tapFlg, 1);
    EXPECT_EQ(plays(sounds(), "ReleaseSound"), 1);
    EXPECT_EQ(bubble().serifNum, 6);
    EXPECT_EQ(scene().hyoukaCnt, 6);  // the window carries on
    pointer(TouchPhase::Move, around(kGripRadius, angle));
    frames(1);
    EXPECT_EQ(scene().tapFlg, 2);
}

TEST_F(Grinding, OnlyTheFingerOnTheHandleTurnsTheMillAndLetsGo) {
    const struct {
        const char* where;
        double r, k;  // the second finger, from the axis and below it
    } seconds[] = {
        {"off every ring", 320, 200}, {"in the centre", 10, 0}, {"off the screen", 700, 90}};
    for (const auto& second : seconds) {
        enter();
        gripAndCircle(10, 3);
        sounds();
        // Each touch of the others gets a frame of its own before the
        // first finger moves on.
        const Point knob = around(kGripRadius, angle);
        // Fingers 1 and 2 go down, move and lift while finger 0 rests on the knob. The mill must
        // stay at the frame worked out from finger 0 alone, even when finger 2 lands on the very
        // same spot.
        for (const auto& [phase, p, id] :
             {std::tuple{TouchPhase::Down, around(second.r, second.k), 1},
              {TouchPhase::Move, around(second.r, second.k + 40), 1},
              {TouchPhase::Down, knob, 2},
              {TouchPhase::Move, around(kGripRadius, angle + 90), 2},
              {TouchPhase::Up, around(second.r, second.k + 40), 1},
              {TouchPhase::Up, around(kGripRadius, angle + 90), 2}}) {
            pointer(phase, p, id);
            frames(1);
            EXPECT_EQ(scene().kelvorn().currentFrame(),
                      MillMotion::targetFrame(knob.x - kAxisX, knob.y - kAxisY))
                << second.where;
        }
        EXPECT_EQ(scene().tapFlg, 2) << second.where;
        EXPECT_EQ(plays(sounds(), "ReleaseSound"), 0) << second.where;
        EXPECT_NE(bubble().serifNum, 0) << second.where;
        circle(10, 2);
        // The six frames spent on the other fingers are fewer than the twelve that lower a level,
        // so the mill is still at level 2.
        EXPECT_EQ(scene().speedLevel(), 2) << second.where;
        // Finger 0 must still be able to let go after the others have lifted.
        release();
        frames(1);
        EXPECT_EQ(scene().tapFlg, 0) << second.where;
    }
}

// Radius 70 is in ring 5, whose line comes at once and is asked for again on each frame. It
// therefore keeps the rhythm of a position line: gone for one frame in 73, then back.
TEST_F(Grinding, TheInnerDiscCriesOutAgainWhenItsLineHasRunOut) {
    gripAndCircle(10, 1);
    std::vector<int> hiddenAt;
    for (int i = 0; i < 73 * 2; ++i) {
        circle(10, 1, 70);
        if (bubble().stat == 0) hiddenAt.push_back(i);
        EXPECT_TRUE(bubble().stat == 0 || bubble().serifNum == 5) << i;
    }
    EXPECT_EQ(hiddenAt, (std::vector<int>{72, 145}));
}

// Thirty degrees are ten mill frames a frame. The expected steps match a speed that keeps 0.85 of
// itself each frame and is cut to whole frames: 8.5, 7.2 and 6.1 give 8, 7 and 6. They end after
// 14 frames, so watching 30 covers the whole run.
TEST_F(Grinding, AfterAReleaseTheMillCoastsAndTheStoneFallsSilent) {
    gripAndCircle(30, 3);  // level 3 at 10 frames a frame
    ASSERT_EQ(scene().speedLevel(), 3);
    sounds();
    release();
    int moved = 0, last = scene().kelvorn().currentFrame();
    for (int i = 0; i < 30; ++i) {
        frames(1);
        const int now = scene().kelvorn().currentFrame();
        moved += MillMotion::shortestStep(now, last);
        last = now;
    }
    EXPECT_EQ(moved, 8 + 7 + 6 + 5 + 4 + 3 + 3 + 2 + 2 + 1 + 1 + 1 + 1 + 1);
    EXPECT_EQ(scene().kanseiFlg, 0);
    // The stone falls silent by changing to a loop at volume 0, so the log shows one more start
    // and no audible one.
    EXPECT_EQ(loops(sounds()), std::vector<std::string>{"IshiSound1@volume0"});
    EXPECT_FALSE(scene().talkGauge().visible);
}

// The mill ran at eight frames a frame, yet the first step is 4: the coast begins from at most 5,
// and 5 * 0.85 = 4.25 is cut to 4. Starting from 8 it would have been 6.
TEST_F(Grinding, AfterGrindingAtLevelZeroTheMillCoastsWithStepsOfAtMostFive) {
    const struct {
        const char* how;
        bool offScreen;
    } cases[] = {{"finger held still", false}, {"finger off the screen", true}};
    for (const auto& c : cases) {
        enter();
        gripAndCircle(24, 2);  // level 3, eight frames a frame
        ASSERT_EQ(scene().speedLevel(), 3);
        ASSERT_EQ(scene().defFrame, 8);
        Point last = around(kGripRadius, angle);
        if (c.offScreen) {
            // Leaving the screen drops the level to 0 in a single frame, while a finger held still
            // needs twelve. The grip is kept in both cases, so lifting the finger is a true
            // release.
            last = {320, main->fit.stdY - 10.0};
            pointer(TouchPhase::Move, last);
            frames(1);
            ASSERT_EQ(scene().nowAreaNum, -1);
        } else {
            frames(12);  // a level falls after twelve slower frames
        }
        ASSERT_EQ(scene().speedLevel(), 0) << c.how;
        ASSERT_EQ(scene().tapFlg, 2) << c.how;
        // Lifts the finger where it last was, because release() would lift it at the knob.
        pointer(TouchPhase::Up, last);
        EXPECT_EQ(movesOver(12), (std::vector<int>{4, 3, 3, 2, 2, 1, 1, 1, 1, 0, 0, 0})) << c.how;
        EXPECT_EQ(scene().kanseiFlg, 0) << c.how;
    }
}

// A hold of 84 frames is one short of a verdict, so a count carried over would speak on the first
// frames of the second hold. The thirty frames between let the mill come to rest, and grip() then
// reads where it stopped to put the finger back on the knob.
TEST_F(Grinding, EveryReleaseStartsANewEvaluationWindow) {
    for (const int before : {1, 40, 84}) {
        enter();
        gripAndCircle(10, before);
        release();
        frames(30);
        ASSERT_EQ(bubble().checkMode(), 0) << before;
        grip();
        frames(1);
        circle(10, 84);
        EXPECT_EQ(bubble().checkMode(), 0) << "a verdict after a hold of " << before;
        circle(10, 1);
        EXPECT_EQ(bubble().checkMode(), Fukidashi::MODE_POS) << before;
        EXPECT_EQ(bubble().serifNum, 3) << before;
    }
}

// Twenty-four frames are twice the averaging span, so the still frame of the grip has dropped out
// and only the steady pace is left.
TEST_F(Grinding, TheSpeedReadOutAveragesTwelveFrames) {
    gripAndCircle(30, 24);
    const auto& text = scene().require<TextField>("sokudoHyouji").text();
    EXPECT_EQ(text, "速度：30km/h");  // 10 mill frames a frame, times 3
}

}  // namespace
}  // namespace kelvorn::game
