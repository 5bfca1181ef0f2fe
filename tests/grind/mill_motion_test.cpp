// Pointing the mill, the shorter way round, and coasting after a release.
#include "grind/mill_motion.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

namespace kelvorn::game {
namespace {

// Works through the mill's arithmetic without a scene: a finger offset becomes a target frame, the
// target and the current frame become a signed step, and the step moves the frame round a cycle of
// 1 to 120. After a release the last step is fed back through coast until it fades out. The
// functions are called statically, so what carries over between frames is the value passed in.
TEST(MillMotion, TheFingersAngleFromStraightBelowPicksTheFrame) {
    const struct {
        double k;  // degrees counter-clockwise on the screen from straight below
        int frame;
    } cases[] = {{0, 120},    {2.5, 120},  {3.5, 1},     {90.5, 30},
                 {180.5, 60}, {270.5, 90}, {358.5, 119}, {359.5, 120}};
    for (const auto& c : cases) {
        // Screen y grows downwards, so 0 degrees gives (0, 100), straight below, and 90 degrees
        // gives (100, 0), to the right.
        const double a = c.k * std::numbers::pi / 180;
        EXPECT_EQ(MillMotion::targetFrame(100 * std::sin(a), 100 * std::cos(a)), c.frame) << c.k;
    }
}

TEST(MillMotion, TheMillTakesTheShorterWayAndHalfATurnGoesAgainstTheTarget) {
    const struct {
        // 2 from 119 is -117, and adding a full cycle of 120 makes it 3. A difference of exactly
        // 60 could go either way and flips its sign: 70 from 10 gives -60.
        int target, current, step;
    } cases[] = {{10, 5, 5},  {5, 10, -5},   {2, 119, 3},  {119, 2, -3},
                 {1, 120, 1}, {70, 10, -60}, {10, 70, 60}, {71, 10, -59}};
    for (const auto& c : cases)
        EXPECT_EQ(MillMotion::shortestStep(c.target, c.current), c.step)
            << c.target << " " << c.current;
}

TEST(MillMotion, MovingWrapsRoundTheCycle) {
    EXPECT_EQ(MillMotion::moved(118, 5), 3);
    EXPECT_EQ(MillMotion::moved(3, -5), 118);
    EXPECT_EQ(MillMotion::moved(60, 0), 60);
    EXPECT_EQ(MillMotion::moved(1, -1), 120);
}

// The steps the mill coasts after a release, until a step truncates to 0.
std::vector<int> coasting(double defFrame, int level) {
    std::vector<int> steps;
    // The closing 0 is part of the list, as the test comes before the step. A start below 1 in
    // size would give an empty list.
    while (std::trunc(defFrame) != 0) {
        defFrame = MillMotion::coast(defFrame, level);
        steps.push_back(static_cast<int>(std::trunc(defFrame)));
    }
    return steps;
}

TEST(MillMotion, CoastingSlowsByAFifteenthEachFrameFromTheLevelsLargestStep) {
    const struct {
        double lastStep;
        int level;
        // The steps fit a cap by level, then a factor of 0.85 a frame with the fraction kept: 40
        // at level 4 is cut to 30, then 25.5, 21.7 and 18.4 show as 25, 21 and 18.
        std::vector<int> steps;
    } cases[] = {
        {12, 4, {10, 8, 7, 6, 5, 4, 3, 3, 2, 2, 2, 1, 1, 1, 1, 0}},
        {40, 4, {25, 21, 18, 15, 13, 11, 9, 8, 6, 5, 5, 4, 3, 3, 2, 2, 1, 1, 1, 1, 0}},
        {-8, 1, {-4, -3, -3, -2, -2, -1, -1, -1, -1, 0}},
        {60, 2, {8, 7, 6, 5, 4, 3, 3, 2, 2, 1, 1, 1, 1, 1, 0}},
        {-60, 3, {-12, -10, -9, -7, -6, -5, -4, -4, -3, -2, -2, -2, -1, -1, -1, -1, 0}},
        {5, 0, {0}},
    };
    for (const auto& c : cases) EXPECT_EQ(coasting(c.lastStep, c.level), c.steps) << c.lastStep;
}

}  // namespace
}  // namespace kelvorn::game
