// The kneading draw: the rarity odds, and the lean towards dishes never
// made, checked exactly with a scripted source and over a seeded run of the
// game's own source.
#include "knead/item_chusen.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <set>
#include <utility>
#include <vector>

#include "knead/item_pro.hpp"

namespace kelvorn::game {
namespace {

using Counts = std::array<int, ItemPro::ITEM_NUM_MAX>;

// Answers each ask with its minimum plus the next scripted offset, and
// keeps the bounds it was asked for.
struct Script {
    std::vector<int> offsets;
    std::size_t next = 0;
    std::vector<std::pair<int, int>> asked;
};
Script* script = nullptr;

int scripted(double min, double max) {
    script->asked.emplace_back(static_cast<int>(min), static_cast<int>(max));
    return static_cast<int>(min) + script->offsets.at(script->next++);
}

struct Draw {
    int itemNum;
    std::vector<std::pair<int, int>> asked;
};

// One draw with c, m and the pick given as offsets from their minimum.
Draw drawWith(const Counts& counts, std::vector<int> offsets) {
    Script s{std::move(offsets), 0, {}};
    script = &s;
    const int itemNum = ItemChusen::getItemNum(counts, &scripted);
    script = nullptr;
    return {itemNum, s.asked};
}

int firstC(int level) {
    return std::array{1, 75, 95, 100}[static_cast<std::size_t>(level)];
}

TEST(RarityDraw, TheHundredValuesSplitSeventyFourTwentyFiveOne) {
    const struct {
        int c, level;
    } edges[] = {{1, 0}, {74, 0}, {75, 1}, {94, 1}, {95, 2}, {99, 2}, {100, 3}};
    std::array<int, 101> levelOf{};
    std::array<int, 4> perLevel{};
    for (int c = 1; c <= 100; ++c) {
        Script s{{c - 1}, 0, {}};
        script = &s;
        levelOf[static_cast<std::size_t>(c)] = ItemChusen::chusenRareLevel(&scripted);
        ASSERT_EQ(s.asked, (std::vector<std::pair<int, int>>{{1, 100}}));
        ++perLevel[static_cast<std::size_t>(levelOf[static_cast<std::size_t>(c)])];
    }
    script = nullptr;
    for (const auto& e : edges) EXPECT_EQ(levelOf[static_cast<std::size_t>(e.c)], e.level) << e.c;
    EXPECT_EQ(perLevel, (std::array<int, 4>{74, 20, 5, 1}));
}

TEST(DishDraw, TheSureNewShareIsTheOwnedShareOfSixtyCutDown) {
    const struct {
        int owned, dishes, k;
    } rows[] = {{0, 55, 0}, {54, 55, 58}, {55, 55, 60}, {19, 38, 30}, {37, 38, 58},
                {1, 10, 6}, {9, 10, 54},  {1, 5, 12},   {4, 5, 48},   {5, 5, 60}};
    for (const auto& r : rows)
        EXPECT_EQ(ItemChusen::newItemKakuritsu(r.owned, r.dishes), r.k)
            << r.owned << "/" << r.dishes;
}

// SSR with dishes 104 and 106 made (indexes 103, 105): k = 24, and the
// missing indexes in order are 104, 106, 107.
TEST(DishDraw, UpToTheSureShareTheDrawTakesAMissingDishInOrder) {
    Counts counts{};
    counts[103] = 1;
    counts[105] = 3;
    const auto sure = drawWith(counts, {99, 23, 2});  // m = 24 = k
    EXPECT_EQ(sure.itemNum, 107);
    EXPECT_EQ(sure.asked, (std::vector<std::pair<int, int>>{{1, 100}, {1, 100}, {0, 2}}));
    EXPECT_EQ(drawWith(counts, {99, 0, 0}).itemNum, 104);
    const auto any = drawWith(counts, {99, 24, 0});  // m = 25: any dish of the level
    EXPECT_EQ(any.itemNum, 103);
    EXPECT_EQ(any.asked, (std::vector<std::pair<int, int>>{{1, 100}, {1, 100}, {103, 107}}));
}

TEST(DishDraw, AFullLevelDrawsAnyOfItsDishes) {
    Counts counts{};
    counts.fill(1);
    const auto d = drawWith(counts, {0, 0, 54});  // N, m = 1 under k = 60
    EXPECT_EQ(d.itemNum, 54);
    EXPECT_EQ(d.asked.back(), (std::pair<int, int>{0, 54}));
}

// The chance that a draw of the level gives a dish never made, over every
// m and every pick the scripted source can give.
double newDishChance(const Counts& counts, int level) {
    double chance = 0;
    for (int m = 0; m < 100; ++m) {
        const auto probe = drawWith(counts, {firstC(level) - 1, m, 0});
        const int picks = probe.asked.back().second - probe.asked.back().first + 1;
        int fresh = 0;
        for (int pick = 0; pick < picks; ++pick) {
            const int itemNum = drawWith(counts, {firstC(level) - 1, m, pick}).itemNum;
            EXPECT_EQ(ItemPro::getRareLevel(itemNum), level);
            if (counts[static_cast<std::size_t>(itemNum)] <= 0) ++fresh;
        }
        chance += static_cast<double>(fresh) / picks / 100;
    }
    return chance;
}

std::vector<int> indexes(int first, int last, int except = -1) {
    std::vector<int> out;
    for (int i = first; i <= last; ++i)
        if (i != except) out.push_back(i);
    return out;
}

TEST(DishDraw, TheChanceOfANewDishFollowsTheCollection) {
    const struct {
        const char* state;
        int level;
        std::vector<int> made;  // dish indexes with a count
        int k;                  // the sure share the rule gives this state
        int missing, dishes;
    } rows[] = {
        {"nothing made", 0, {}, 0, 55, 55},
        {"one N dish made", 0, {7}, 1, 54, 55},
        {"the last N dish missing", 0, indexes(0, 54, 20), 58, 1, 55},
        {"half of R made", 1, indexes(55, 73), 30, 19, 38},
        {"all SR but one", 2, indexes(93, 102, 102), 54, 1, 10},
        {"one SSR made", 3, {105}, 12, 4, 5},
        {"all SSR but one", 3, indexes(103, 107, 106), 48, 1, 5},
        {"all SSR made", 3, indexes(103, 107), 60, 0, 5},
    };
    for (const auto& r : rows) {
        Counts counts{};
        for (const int i : r.made) counts[static_cast<std::size_t>(i)] = 2;
        const double k = r.k / 100.0;
        const double expected = r.missing == 0 ? 0 : k + (1 - k) * r.missing / r.dishes;
        EXPECT_NEAR(newDishChance(counts, r.level), expected, 1e-12) << r.state;
    }
}

TEST(DishDraw, ACountThatIsNotPositiveIsADishNeverMade) {
    Counts counts{};
    counts.fill(1);
    counts[106] = -4;  // SSR: four made, one damaged
    EXPECT_EQ(drawWith(counts, {99, 0, 0}).itemNum, 106);
}

TEST(SeededDraw, LevelsComeAtTheirOddsAndEveryDishOfALevelComes) {
    MyUtil::seed(20240613);
    const Counts none{};
    constexpr int kDraws = 400000;
    std::array<int, 4> perLevel{};
    std::set<int> seen;
    for (int d = 0; d < kDraws; ++d) {
        const int i = ItemChusen::getItemNum(none);
        ASSERT_TRUE(i >= 0 && i < ItemPro::ITEM_NUM_MAX) << i;
        ++perLevel[static_cast<std::size_t>(ItemPro::getRareLevel(i))];
        seen.insert(i);
    }
    const double odds[] = {0.74, 0.20, 0.05, 0.01};
    for (std::size_t level = 0; level < 4; ++level) {
        // About four standard errors of the share at this many draws.
        const double tolerance = 4 * std::sqrt(odds[level] * (1 - odds[level]) / kDraws);
        EXPECT_NEAR(static_cast<double>(perLevel[level]) / kDraws, odds[level], tolerance) << level;
    }
    EXPECT_EQ(seen.size(), 108u);
}

TEST(SeededDraw, TheLastMissingDishComesAsOftenAsTheRuleSays) {
    MyUtil::seed(7);
    Counts counts{};
    counts.fill(1);
    counts[20] = 0;
    int nDraws = 0;
    int fresh = 0;
    while (nDraws < 100000) {
        const int i = ItemChusen::getItemNum(counts);
        if (ItemPro::getRareLevel(i) != 0) continue;
        ++nDraws;
        if (i == 20) ++fresh;
    }
    const double expected = 0.58 + 0.42 / 55;
    EXPECT_NEAR(static_cast<double>(fresh) / nDraws, expected,
                4 * std::sqrt(expected * (1 - expected) / nDraws));
}

TEST(SeededDraw, TheSameSeedDrawsTheSameDishes) {
    const Counts none{};
    std::vector<int> first;
    std::vector<int> second;
    MyUtil::seed(99);
    for (int d = 0; d < 1000; ++d) first.push_back(ItemChusen::getItemNum(none));
    MyUtil::seed(99);
    for (int d = 0; d < 1000; ++d) second.push_back(ItemChusen::getItemNum(none));
    EXPECT_EQ(first, second);
}

}  // namespace
}  // namespace kelvorn::game
