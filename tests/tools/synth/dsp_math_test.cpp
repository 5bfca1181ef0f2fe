// The synthesizer's own elementary functions must match the C library's to
// far below 16-bit resolution; every oscillator and filter depends on them.
#include "synth/dsp_math.hpp"

#include <gtest/gtest.h>

#include <cmath>

namespace kelvorn::synth {
namespace {

constexpr double kTwoPi = 2.0 * 3.14159265358979323846;

TEST(DspMath, SineMatchesOverManyTurnsAndBothSigns) {
    for (const double turns : {0.0, 0.01, 0.125, 0.2499, 0.25, 0.3, 0.5, 0.75, 0.999, 1.0, -0.3,
                               -2.6, 7.125, 1234.567}) {
        EXPECT_NEAR(sinTurns(turns), std::sin(kTwoPi * turns), 1e-9) << turns;
        EXPECT_NEAR(cosTurns(turns), std::cos(kTwoPi * turns), 1e-9) << turns;
        EXPECT_NEAR(fastSinTurns(turns), std::sin(kTwoPi * turns), 2e-6) << turns;
    }
}

TEST(DspMath, TangentCoversTheFilterRange) {
    // Cut-offs from 10 Hz to 0.45 of the sample rate.
    for (const double x : {0.0005, 0.01, 0.1, 0.25, 0.4, 0.45})
        EXPECT_NEAR(tanPi(x) / std::tan(3.14159265358979323846 * x), 1.0, 1e-9) << x;
}

TEST(DspMath, ExponentialsAndLogarithmAgree) {
    for (const double x : {-40.0, -7.3, -1.0, -0.5, 0.0, 0.001, 0.5, 1.0, 3.99, 12.0}) {
        EXPECT_NEAR(exp2(x) / std::exp2(x), 1.0, 1e-12) << x;
        EXPECT_NEAR(expE(x) / std::exp(x), 1.0, 1e-12) << x;
    }
    for (const double x : {1e-6, 0.1, 0.5, 0.75, 1.0, 1.5, 2.0, 440.0, 1e9})
        EXPECT_NEAR(log2(x), std::log2(x), 1e-12) << x;
}

TEST(DspMath, NotesAndDecaysFollowTheirDefinitions) {
    EXPECT_NEAR(midiToHz(69.0), 440.0, 1e-9);
    EXPECT_NEAR(midiToHz(60.0), 261.6255653, 1e-6);
    EXPECT_NEAR(decayGain(1.5, 1.5), 0.001, 1e-12);  // 60 dB down at t60
    EXPECT_NEAR(std::pow(decayStep(0.5), 0.5 * 22050), 0.001, 1e-9);
}

}  // namespace
}  // namespace kelvorn::synth
