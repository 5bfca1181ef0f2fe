/*
 * Checks the random helper through its static functions: seed() sets the generator's shared state
 * and xGetRandom() draws from it. Each test seeds first, so its outcome repeats from run to run.
 */
#include "common/my_util.hpp"

#include <gtest/gtest.h>

#include <set>
#include <vector>

namespace kelvorn::game {
namespace {

TEST(MyUtil, DrawsEveryWholeNumberBetweenBothBoundsIncluded) {
    MyUtil::seed(7);
    std::set<int> seen;
    // With 2000 draws over five values, missing one is practically impossible, so comparing the
    // sets proves both that the bounds are reached and that nothing lies outside them.
    for (int i = 0; i < 2000; ++i) seen.insert(MyUtil::xGetRandom(3, 7));
    EXPECT_EQ(seen, (std::set<int>{3, 4, 5, 6, 7}));
    for (int i = 0; i < 200; ++i) {
        // Rounding down instead of truncating would let -3 through.
        const int v = MyUtil::xGetRandom(-2.9, 1.9);  // truncated to -2 .. 1
        EXPECT_GE(v, -2);
        EXPECT_LE(v, 1);
    }
    EXPECT_EQ(MyUtil::xGetRandom(5, 5), 5);
}

TEST(MyUtil, TheSameSeedDrawsTheSameNumbers) {
    const auto draw = [] {
        std::vector<int> v;
        for (int i = 0; i < 20; ++i) v.push_back(MyUtil::xGetRandom(1, 99999));
        return v;
    };
    MyUtil::seed(42);
    const auto first = draw();
    MyUtil::seed(42);
    EXPECT_EQ(draw(), first);
    MyUtil::seed(43);
    // Twenty draws from 99999 values make an accidental match of two seeds negligible.
    EXPECT_NE(draw(), first);
}

}  // namespace
}  // namespace kelvorn::game
