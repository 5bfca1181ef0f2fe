/*
 * Counts the dishes owned and turns the count into a percentage, as a raw number for comparing
 * with thresholds and as text for display.
 */
#include "knead/completion.hpp"

#include <algorithm>
#include <cstdio>

#include "knead/item_pro.hpp"

namespace kelvorn::game {

int ownedDishes(std::span<const int> shojiItemArray) {
    return static_cast<int>(
        std::count_if(shojiItemArray.begin(), shojiItemArray.end(), [](int n) { return n > 0; }));
}

double completionOf(std::span<const int> shojiItemArray) {
    // Without the cast, integer division would give 0 for 27 dishes instead of 25.
    return static_cast<double>(ownedDishes(shojiItemArray)) / ItemPro::ITEM_NUM_MAX * 100;
}

std::string roundedComp(int owned) {
    char text[16];
    std::snprintf(text, sizeof text, "%.1f%%",
                  static_cast<double>(owned) / ItemPro::ITEM_NUM_MAX * 100);
    return text;
}

}  // namespace kelvorn::game
