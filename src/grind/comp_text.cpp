/*
 * Formats completion floored to tenths first, because %.1f alone would print 99.99 as 100.0.
 */
#include "grind/comp_text.hpp"

#include <cmath>
#include <cstdio>

namespace kelvorn::game {

std::string compText(double comp) {
    const double tenths = std::floor(comp * 10);
    char text[32];
    std::snprintf(text, sizeof text, "%.1f %%", tenths / 10);
    return text;
}

}  // namespace kelvorn::game
