// The draw that one kneading buys: a rarity level by fixed odds, then a dish
// of that level, leaning towards the dishes the player has never made.
//
// Every number comes from the game's one random source, so a seeded run
// draws the same dishes; tests hand in a scripted source instead.
#pragma once

#include <span>

#include "common/my_util.hpp"

namespace kelvorn::game {

class ItemChusen {
  public:
    // Percent odds of N, R, SR and SSR.
    static constexpr int PER_NORMAL = 74;
    static constexpr int PER_RARE = 20;
    static constexpr int PER_SRARE = 5;
    static constexpr int PER_SSRARE = 1;
    // The chance in percent of a sure new dish once a level is full but one.
    static constexpr int KAKURITSU1_MAX = 60;

    // A whole number from min to max, both included.
    using Random = int (*)(double min, double max);

    // The rarity level 0..3 of one draw.
    static int chusenRareLevel(Random random = &MyUtil::xGetRandom);
    // One whole draw: the index 0..107 of the dish made. shojiItemArray
    // holds how many of each dish the player has made, by dish index.
    static int getItemNum(std::span<const int> shojiItemArray, Random random = &MyUtil::xGetRandom);
    // The chance in percent that a draw of a level with `dishes` dishes, of
    // which `owned` are made, takes a dish never made for certain.
    static int newItemKakuritsu(int owned, int dishes);
};

}  // namespace kelvorn::game
