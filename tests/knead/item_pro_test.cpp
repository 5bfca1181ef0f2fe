// The dish catalogue: its level ranges, and the shipped names in the form
// the catalogue gives each number.
#include "knead/item_pro.hpp"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace kelvorn::game {
namespace {

const std::string kDishFile = std::string(KELVORN_TEST_ASSET_DIR) + "/texts/dishes.txt";

// Levels run over dish numbers, which count from 1. Levels -1 and 4 lie just outside the four real
// ones, and both of their bounds have to come back as 0.
TEST(DishCatalogue, EachLevelIsARunOfDishNumbers) {
    const struct {
        int level, first, last;
    } levels[] = {{-1, 0, 0}, {0, 1, 55}, {1, 56, 93}, {2, 94, 103}, {3, 104, 108}, {4, 0, 0}};
    for (const auto& l : levels) {
        EXPECT_EQ(ItemPro::getMinItemNo(l.level), l.first) << l.level;
        EXPECT_EQ(ItemPro::getMaxItemNo(l.level), l.last) << l.level;
    }
}

TEST(DishCatalogue, TheLevelOfAnIndexChangesAtTheRangeEdges) {
    const struct {
        int index, level;
    } edges[] = {{0, 0},   {54, 0},  {55, 1},  {92, 1}, {93, 2},
                 {102, 2}, {103, 3}, {107, 3}, {-1, 0}, {108, 0}};
    // Indexes count from 0, so index 54 is dish number 55, the last of level 0, and 55 starts
    // level 1. Indexes -1 and 108 give level 0, the same answer as an N dish.
    for (const auto& e : edges) EXPECT_EQ(ItemPro::getRareLevel(e.index), e.level) << e.index;
    int perLevel[ItemPro::RARE_LEVEL_NUM] = {};
    for (int i = 0; i < ItemPro::ITEM_NUM_MAX; ++i) ++perLevel[ItemPro::getRareLevel(i)];
    EXPECT_EQ(perLevel[0], 55);
    EXPECT_EQ(perLevel[1], 38);
    EXPECT_EQ(perLevel[2], 10);
    EXPECT_EQ(perLevel[3], 5);
}

TEST(DishCatalogue, ShippedNamesCarryTheirLevelAndTag) {
    ASSERT_EQ(ItemPro::loadFile(kDishFile), std::vector<std::string>{});
    // The ranges are dish numbers and cut across levels: 44 to 55 are level 0, while 80 to 93 are
    // level 1.
    const auto tagOf = [](int n) -> std::string {
        if (n >= 36 && n <= 43) return "【季節】";
        if (n >= 56 && n <= 79) return "【ご当地】";
        if ((n >= 44 && n <= 55) || (n >= 80 && n <= 93) || (n >= 97 && n <= 99) ||
            (n >= 104 && n <= 105)) {
            return "【世界の珍味】";
        }
        return "";
    };
    const std::string prefixes[] = {"[N]", "[R]", "[SR]", "[SSR]"};
    std::set<std::string> ownNames;
    for (int n = 1; n <= ItemPro::ITEM_NUM_MAX; ++n) {
        const auto& name = ItemPro::getItemName(n);
        // For n = 97 the index is 96, level 2, so the name has to start with "[SR]【世界の珍味】".
        const auto head = prefixes[ItemPro::getRareLevel(n - 1)] + tagOf(n);
        ASSERT_TRUE(name.starts_with(head)) << n << " " << name;
        EXPECT_GT(name.size(), head.size()) << n;
        // The search starts behind the head, so a second tag fails, as does a tag on a dish that
        // should have none.
        EXPECT_EQ(name.find("【", head.size()), std::string::npos) << n << " " << name;
        EXPECT_TRUE(ownNames.insert(name.substr(head.size())).second) << "twice: " << name;
    }
    for (const int outside : {0, 109, -1}) EXPECT_EQ(ItemPro::getItemName(outside), "");
}

}  // namespace
}  // namespace kelvorn::game
