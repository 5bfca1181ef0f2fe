/*
 * Checks the gain applied in place to 16-bit samples, first value by value at the limits, then
 * over a whole buffer.
 */
#include "platform/desktop/audio/clipping_gain.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

namespace kelvorn::desktop {
namespace {

struct GainCase {
    std::int16_t in;
    float gain;
    std::int16_t out;
};

// 20000 at gain 2 would be 40000 and stays at 32767. 3 at 0.5 gives 1.5, rounded to 2. 1 at 1000
// gives 16, so the gain itself is capped. Negative and NaN gains give silence.
TEST(ClippingGain, ScalesAndSaturatesInsteadOfWrapping) {
    constexpr std::int16_t kMax = std::numeric_limits<std::int16_t>::max();
    constexpr std::int16_t kMin = std::numeric_limits<std::int16_t>::min();
    const std::vector<GainCase> cases = {
        {1000, 2.0f, 2000},  {-1000, 1.5f, -1500}, {kMax, 2.0f, kMax},   {kMin, 2.0f, kMin},
        {20000, 2.0f, kMax}, {-20000, 2.0f, kMin}, {16384, 1.0f, 16384}, {3, 0.5f, 2},
        {kMax, 1.0f, kMax},  {100, 0.0f, 0},       {100, -3.0f, 0},      {1, 1000.0f, 16},
        {100, NAN, 0},       {kMin, 1.0f, kMin},
    };
    for (const GainCase& c : cases) {
        std::vector<std::int16_t> samples{c.in};
        applyClippingGain(samples, c.gain);
        EXPECT_EQ(samples[0], c.out) << c.in << " x " << c.gain;
    }
}

TEST(ClippingGain, TouchesEverySampleOfTheBuffer) {
    // An odd length leaves a remainder after blocks of any even size.
    std::vector<std::int16_t> samples(1031, 300);
    applyClippingGain(samples, 3.0f);
    for (const std::int16_t s : samples) ASSERT_EQ(s, 900);
}

}  // namespace
}  // namespace kelvorn::desktop
