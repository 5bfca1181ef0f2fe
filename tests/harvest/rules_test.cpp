// The harvest's rules as tables: where a nut grows, what catches are worth,
// the basket's mouth, the record and the stock.
#include <gtest/gtest.h>

#include "harvest/harvest_rules.hpp"

namespace kelvorn::game::harvest {
namespace {

// Checks the harvest's arithmetic through plain functions, with no scene, frames or launch. Each
// test walks a table of inputs and expected results covering a free slot for a new nut, the worth
// of a catch, the crossing of the basket's mouth, the record and the stock. Only the points test
// carries state from row to row, because a combo depends on the catches before it.
std::array<bool, 8> busySlots(std::initializer_list<int> slots) {
    std::array<bool, 8> busy{};
    // The index is not checked, so slots must lie within 0 to 7.
    for (const int s : slots) busy[static_cast<std::size_t>(s)] = true;
    return busy;
}

// With r = 5 and slots 5 to 7 busy, the upward search finds nothing and the downward one takes 4.
// A full tree gives no slot at all.
TEST(SpawnSlot, TakesTheFirstFreeFromRUpwardThenFromRDownward) {
    const struct {
        int r;
        std::initializer_list<int> busy;
        std::optional<int> slot;
    } cases[] = {
        {0, {}, 0},
        {5, {}, 5},
        {7, {}, 7},
        {3, {3}, 4},
        {3, {3, 4, 5}, 6},
        {5, {5, 6, 7}, 4},
        {7, {7}, 6},
        {6, {6, 7, 5, 4}, 3},
        {0, {0, 1, 2, 3, 4, 5, 6}, 7},
        {7, {1, 2, 3, 4, 5, 6, 7}, 0},
        {4, {0, 1, 2, 3, 4, 5, 6, 7}, std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(spawnSlot(c.r, busySlots(c.busy)), c.slot) << "r = " << c.r;
    }
}

TEST(Points, RipeNutsInARowBuildACombo_AnyOtherCatchResetsIt) {
    // Stage, combo after the catch, grams.
    const struct {
        int stage;
        int combo;
        double grams;
    } catches[] = {
        {2, 1, 1.5}, {2, 2, 2.0}, {2, 3, 2.5}, {2, 4, 3.0}, {2, 5, 3.5},
        {1, 0, 1.0}, {2, 1, 1.5}, {4, 0, 0.5}, {2, 1, 1.5}, {3, 0, 1.0},
    };
    int combo = 0;
    double total = 0;
    for (std::size_t i = 0; i < std::size(catches); ++i) {
        const auto& c = catches[i];
        // The combo has to be updated first, because the points are worked out from the new run:
        // the second ripe nut has combo 2 and earns 2.0.
        combo = comboAfterCatch(c.stage, combo);
        EXPECT_EQ(combo, c.combo) << "catch " << i;
        EXPECT_DOUBLE_EQ(catchPoints(c.stage, combo), c.grams) << "catch " << i;
        total += catchPoints(c.stage, combo);
        if (i == 4) {
            // 1.5 + 2.0 + 2.5 + 3.0 + 3.5, the total of the opening run of five.
            EXPECT_DOUBLE_EQ(total, 12.5);
        }
    }
}

TEST(BasketMouth, OnlyADownwardCrossingStrictlyBetweenTheRimsCounts) {
    // The mouth lies at y 665 between the rims at x 230 and 410. What counts is where the step
    // meets that height, not where it ends: from (180, 655) to (240, 685) a third of the way down
    // is x 200, outside, although the end is inside. A step that starts or ends exactly at 665
    // does not cross.
    const KagoBox box{665, 230, 410};
    const struct {
        Segment step;
        bool in;
        const char* what;
    } cases[] = {
        {{320, 640, 320, 690}, true, "straight down the middle"},
        {{231, 640, 231, 690}, true, "just inside the left rim"},
        {{230, 640, 230, 690}, false, "on the left rim"},
        {{229, 640, 229, 690}, false, "just outside the left rim"},
        {{409, 640, 409, 690}, true, "just inside the right rim"},
        {{410, 640, 410, 690}, false, "on the right rim"},
        {{411, 640, 411, 690}, false, "just outside the right rim"},
        {{320, 690, 320, 640}, false, "from below"},
        {{320, 665, 320, 690}, false, "from the mouth's height"},
        {{320, 640, 320, 665}, false, "down to the mouth's height"},
        {{210, 640, 270, 690}, true, "slanting in: crosses at x 240"},
        {{180, 655, 240, 685}, false, "slanting: crosses at x 200, outside"},
        {{440, 655, 380, 685}, false, "slanting from the right: crosses at x 420, outside"},
    };
    for (const auto& c : cases) EXPECT_EQ(crossesMouth(c.step, box), c.in) << c.what;
}

// Storing and marking are separate answers. A stored 0 is treated like a missing record, so the
// first real harvest is kept without a mark, and an equal one changes nothing.
TEST(Kiroku, AFirstHarvestIsStoredWithoutAMark_OnlyABetterOneMarks) {
    const struct {
        std::optional<double> stored;
        double harvest;
        bool store;
        bool koushin;
        const char* what;
    } cases[] = {
        {std::nullopt, 0, true, false, "absent, an empty harvest"},
        {std::nullopt, 12.5, true, false, "absent"},
        {0.0, 7, true, false, "a stored 0"},
        {20, 12.5, false, false, "smaller than the record"},
        {12.5, 12.5, false, false, "equal to the record"},
        {12.5, 13, true, true, "larger than the record"},
    };
    for (const auto& c : cases) {
        const auto outcome = kirokuAfter(c.stored, c.harvest);
        EXPECT_EQ(outcome.store, c.store) << c.what;
        EXPECT_EQ(outcome.koushin, c.koushin) << c.what;
    }
}

TEST(Stock, TheHarvestIsAddedWithinTheCap) {
    EXPECT_DOUBLE_EQ(stockAfter(850, 31.5, 2000), 881.5);
    EXPECT_DOUBLE_EQ(stockAfter(1970, 30, 2000), 2000);
    // 1990 + 30 would be 2020; what goes beyond the cap is lost.
    EXPECT_DOUBLE_EQ(stockAfter(1990, 30, 2000), 2000);
    EXPECT_DOUBLE_EQ(stockAfter(2000, 12, 2000), 2000);
}

}  // namespace
}  // namespace kelvorn::game::harvest
