/*
 * Answers questions about dishes from constant tables of levels, prefixes and tags and from one
 * name table filled by a dish file. The level and tag lookups use the constants alone, so they
 * work before anything is loaded; only getItemName depends on a load. The name table is shared by
 * the whole program and replaced as a whole.
 */
#include "knead/item_pro.hpp"

#include <array>
#include <filesystem>

#include "knead/dish_file.hpp"
#include "runtime/debug_log.hpp"

namespace kelvorn::game {

namespace {

struct Range {
    int first;
    int last;
};

// Dish numbers of each level, rarest last.
constexpr std::array<Range, ItemPro::RARE_LEVEL_NUM> kLevels = {
    {{1, 55}, {56, 93}, {94, 103}, {104, 108}}};
constexpr std::array<std::string_view, ItemPro::RARE_LEVEL_NUM> kPrefixes = {"[N]", "[R]", "[SR]",
                                                                             "[SSR]"};

struct Tagged {
    Range dishes;
    std::string_view tag;
};

constexpr std::string_view kSeason = "【季節】";
constexpr std::string_view kWorld = "【世界の珍味】";
constexpr std::string_view kRegion = "【ご当地】";
// Both ends of a run belong to it, and they are dish numbers from 1, not indices. Dishes in no
// run, such as 1 to 35, carry no tag.
constexpr std::array<Tagged, 6> kTags = {{{{36, 43}, kSeason},
                                          {{44, 55}, kWorld},
                                          {{56, 79}, kRegion},
                                          {{80, 93}, kWorld},
                                          {{97, 99}, kWorld},
                                          {{104, 105}, kWorld}}};

bool isLevel(int rareLevel) {
    return rareLevel >= 0 && rareLevel < ItemPro::RARE_LEVEL_NUM;
}

struct Table {
    DishNames names;
    bool loaded = false;
};

// Built at first use, so it does not depend on the order in which other static objects start.
Table& table() {
    static Table t;
    return t;
}

}  // namespace

std::vector<std::string> ItemPro::load(const std::string& assetRoot) {
    // The flag is set only by a successful read, so after a refused file the next call tries
    // again.
    if (table().loaded) return {};
    return loadFile((std::filesystem::path(assetRoot) / "texts" / "dishes.txt").string());
}

std::vector<std::string> ItemPro::loadFile(const std::string& path) {
    auto read = readDishFile(path);
    if (!read.faults.empty()) {
        for (const auto& fault : read.faults) debugLog("dishes: " + fault);
        return read.faults;
    }
    table().names = std::move(read.names);
    table().loaded = true;
    return {};
}

// The result refers into the shared table, so do not hold it across a loadFile, which replaces the
// names.
const std::string& ItemPro::getItemName(int itemNo) {
    static const std::string none;
    if (itemNo < 1 || itemNo > ITEM_NUM_MAX) return none;
    return table().names[static_cast<std::size_t>(itemNo - 1)];
}

int ItemPro::getRareLevel(int itemNum) {
    const int itemNo = itemNum + 1;
    // Level 0 is what remains when no higher level fits: index 54 is dish 55 and falls through to
    // 0, while index 103 is dish 104 and gives 3.
    for (int level = RARE_LEVEL_NUM - 1; level > 0; --level) {
        if (itemNo >= getMinItemNo(level) && itemNo <= getMaxItemNo(level)) return level;
    }
    return 0;
}

int ItemPro::getMinItemNo(int rareLevel) {
    return isLevel(rareLevel) ? kLevels[static_cast<std::size_t>(rareLevel)].first : 0;
}

int ItemPro::getMaxItemNo(int rareLevel) {
    return isLevel(rareLevel) ? kLevels[static_cast<std::size_t>(rareLevel)].last : 0;
}

std::string_view ItemPro::rarePrefix(int rareLevel) {
    return isLevel(rareLevel) ? kPrefixes[static_cast<std::size_t>(rareLevel)] : "";
}

std::string_view ItemPro::categoryTag(int itemNo) {
    for (const auto& tagged : kTags) {
        if (itemNo >= tagged.dishes.first && itemNo <= tagged.dishes.last) return tagged.tag;
    }
    return "";
}

}  // namespace kelvorn::game
