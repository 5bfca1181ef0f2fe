// Shared helpers of the game.
#pragma once

#include <cstdint>

namespace kelvorn::game {

class MyUtil {
  public:
    // A uniformly distributed whole number from nMin to nMax, both included:
    // floor(r * (nMax - nMin + 1)) + nMin with r uniform in [0, 1). Real
    // arguments are truncated toward zero first.
    static int xGetRandom(double nMin, double nMax);
    // Uniform in [0, 1), from the game's one generator.
    static double random();
    // Every run with the same seed draws the same numbers.
    static void seed(std::uint32_t seed);
};

}  // namespace kelvorn::game
