// Pointer speeds become levels only after a lag of 12 frames.
#include "grind/speed_level.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace kelvorn::game {
namespace {

// Feeds one pointer speed per frame into a SpeedLevel and watches when its level follows. A speed
// is first sorted into a class from 0 to 4, and frames of a class other than the current level are
// counted until the twelfth changes the level. Priming comes before the first update and lets that
// update settle at once. The up and down counters are also read directly, because what clears them
// decides how long a later change takes.
TEST(SpeedLevel, PointerSpeedsFallIntoFiveClassesAtTheThresholds) {
    const struct {
        int speed, cls;
    } cases[] = {{0, 0}, {1, 1}, {9, 1}, {10, 2}, {49, 2}, {50, 3}, {99, 3}, {100, 4}, {400, 4}};
    for (const auto& c : cases) EXPECT_EQ(SpeedLevel::classOf(c.speed), c.cls) << c.speed;
}

// One change of level: the start level must hold for framesBeforeChange updates, and the next
// update must bring levelAfter. The value is 11 for a lagged change and 0 for one that comes at
// once, between levels 0 and 1.
struct LevelRun {
    const char* what;
    int startLevel;  // reached by priming and one frame of its class
    int speed;       // then frames at this speed
    int framesBeforeChange;
    int levelAfter;
};

TEST(SpeedLevel, ALevelChangesOnTheTwelfthFrameOfAnotherClassExceptAtTheBottom) {
    const LevelRun runs[] = {
        {"up from 2 to 3", 2, 60, 11, 3},
        {"up from 2 to 4", 2, 120, 11, 4},
        {"up from 1 to 2", 1, 20, 11, 2},
        {"down from 3 to 2", 3, 20, 11, 2},
        {"down from 4 to 1", 4, 5, 11, 1},
        {"down from 3 to a stop", 3, 0, 11, 0},
        {"a still finger stops a slow mill at once", 1, 0, 0, 0},
        {"a moving finger starts a stopped mill at once", 0, 5, 0, 1},
    };
    // Indexed by level, each entry being a speed of that class: level 3 is reached with 60.
    const int speedOf[] = {0, 5, 20, 60, 120};
    for (const LevelRun& r : runs) {
        SpeedLevel level;
        level.prime();
        level.update(speedOf[r.startLevel]);
        ASSERT_EQ(level.speedLevel, r.startLevel) << r.what;
        for (int i = 0; i < r.framesBeforeChange; ++i) {
            level.update(r.speed);
            ASSERT_EQ(level.speedLevel, r.startLevel) << r.what << ", frame " << i + 1;
        }
        level.update(r.speed);
        EXPECT_EQ(level.speedLevel, r.levelAfter) << r.what;
    }
}

TEST(SpeedLevel, APrimedHoldSettlesOnTheFirstFrameWhateverItsClass) {
    for (const int speed : {5, 20, 60, 120}) {
        SpeedLevel level;
        level.prime();
        level.update(speed);
        EXPECT_EQ(level.speedLevel, SpeedLevel::classOf(speed)) << speed;
    }
}

TEST(SpeedLevel, CountersAddUpAcrossFramesOfOtherClassesUntilASettleClearsThem) {
    SpeedLevel level;
    level.prime();
    level.update(20);  // level 2; every other counter cleared
    for (int i = 0; i < 6; ++i) level.update(60);
    // These frames neither add to the count for class 3 nor clear it, so the 6 before and the 5
    // after make 11, one short of a change.
    for (int i = 0; i < 3; ++i) level.update(20);  // level 2's class: nothing
    for (int i = 0; i < 5; ++i) level.update(60);
    EXPECT_EQ(level.speedLevel, 2);
    level.update(60);  // the twelfth frame of class 3
    EXPECT_EQ(level.speedLevel, 3);
    // The counters are indexed by the level they lead to. Settling clears the others but leaves
    // the one that was just reached at 12.
    EXPECT_EQ(level.sLevelUpLagCnt[2], 0);
    EXPECT_EQ(level.sLevelUpLagCnt[3], 12);
}

TEST(SpeedLevel, AtTheTopLevelAFrameOfTheTopClassSettlesAgainAndClearsADescent) {
    SpeedLevel level;
    level.prime();
    level.update(120);
    for (int i = 0; i < 11; ++i) level.update(60);  // eleven frames towards level 3
    EXPECT_EQ(level.sLevelDownLagCnt[3], 11);
    // Unlike level 2 in the test above, the top level settles again on a frame of its own class,
    // which wipes out the eleven frames counted.
    level.update(120);
    EXPECT_EQ(level.speedLevel, 4);
    EXPECT_EQ(level.sLevelDownLagCnt[3], 0);
    // With the old count kept, this would be the twelfth frame and would drop the level to 3.
    level.update(60);
    EXPECT_EQ(level.speedLevel, 4);  // the descent starts over
}

}  // namespace
}  // namespace kelvorn::game
