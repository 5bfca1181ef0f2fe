#include "knead/item_chusen.hpp"

#include <array>

#include "knead/item_pro.hpp"

namespace kelvorn::game {

static_assert(ItemChusen::PER_NORMAL + ItemChusen::PER_RARE + ItemChusen::PER_SRARE +
                  ItemChusen::PER_SSRARE ==
              100);

namespace {

// A count that was never positive means never made, whatever a damaged
// record made of it.
bool made(std::span<const int> shojiItemArray, int itemNum) {
    const auto at = static_cast<std::size_t>(itemNum);
    return at < shojiItemArray.size() && shojiItemArray[at] > 0;
}

}  // namespace

int ItemChusen::chusenRareLevel(Random random) {
    const int c = random(1, 100);
    if (c <= PER_NORMAL) return 0;
    if (c <= PER_NORMAL + PER_RARE) return 1;
    if (c <= PER_NORMAL + PER_RARE + PER_SRARE) return 2;
    return 3;
}

int ItemChusen::newItemKakuritsu(int owned, int dishes) {
    if (dishes <= 0) return 0;
    // Whole numbers, so that the share is cut exactly where the rule cuts it.
    return owned * KAKURITSU1_MAX / dishes;
}

int ItemChusen::getItemNum(std::span<const int> shojiItemArray, Random random) {
    const int level = chusenRareLevel(random);
    const int lo = ItemPro::getMinItemNo(level) - 1;
    const int hi = ItemPro::getMaxItemNo(level) - 1;
    const int n = hi - lo + 1;
    std::array<int, ItemPro::ITEM_NUM_MAX> missing{};
    int u = 0;
    for (int i = lo; i <= hi; ++i) {
        if (!made(shojiItemArray, i)) missing[static_cast<std::size_t>(u++)] = i;
    }
    const int k = newItemKakuritsu(n - u, n);
    const int m = random(1, 100);
    if (m <= k && u > 0) return missing[static_cast<std::size_t>(random(0, u - 1))];
    return random(lo, hi);
}

}  // namespace kelvorn::game
