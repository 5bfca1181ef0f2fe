// The collection's completion: the share of the 108 dishes made at least
// once, in percent, kept unrounded, and how the result popup prints it.
#pragma once

#include <span>
#include <string>

namespace kelvorn::game {

// Dishes whose count is above 0.
int ownedDishes(std::span<const int> shojiItemArray);
// ownedDishes / 108 * 100.
double completionOf(std::span<const int> shojiItemArray);
// owned / 108 * 100 rounded to one decimal, with "%": "0.9%" for one dish.
std::string roundedComp(int owned);

}  // namespace kelvorn::game
