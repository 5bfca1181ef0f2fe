#include "synth/dsp_math.hpp"

#include "synth/signal.hpp"

#include <array>
#include <cmath>

namespace kelvorn::synth {
namespace {

constexpr double kLn2 = 0.69314718055994530942;
constexpr double kLog2Of1000 = 9.96578428466208704361;

// Taylor series of sin(2 * pi * q) for |q| <= 0.25 (|argument| <= pi / 2);
// the first omitted term is below 1e-9, far under 16-bit resolution.
double sinQuarter(double q) {
    const double x = 2.0 * kPi * q;
    const double x2 = x * x;
    double term = x;
    double sum = x;
    for (int k = 1; k <= 7; ++k) {
        term = -term * x2 / static_cast<double>((2 * k) * (2 * k + 1));
        sum += term;
    }
    return sum;
}

}  // namespace

double sinTurns(double turns) {
    // Reduce to [-0.5, 0.5), then fold the outer quarters onto the inner ones.
    double q = turns - std::floor(turns + 0.5);
    if (q > 0.25) q = 0.5 - q;
    if (q < -0.25) q = -0.5 - q;
    return sinQuarter(q);
}

double cosTurns(double turns) {
    return sinTurns(turns + 0.25);
}

double fastSinTurns(double turns) {
    constexpr std::size_t kSize = 4096;
    static const std::array<double, kSize + 1> table = [] {
        std::array<double, kSize + 1> t{};
        for (std::size_t i = 0; i <= kSize; ++i) t[i] = sinTurns(static_cast<double>(i) / kSize);
        return t;
    }();
    const double pos = (turns - std::floor(turns)) * kSize;
    const auto i = static_cast<std::size_t>(pos);
    const double frac = pos - static_cast<double>(i);
    return table[i] + (table[i + 1] - table[i]) * frac;
}

double tanPi(double x) {
    const double half = 0.5 * x;
    return sinTurns(half) / cosTurns(half);
}

double exp2(double x) {
    if (x < -1000.0) return 0.0;
    const double whole = std::floor(x);
    const double y = (x - whole) * kLn2;  // 0 <= y < ln 2
    double term = 1.0;
    double sum = 1.0;
    for (int k = 1; k <= 13; ++k) {
        term = term * y / static_cast<double>(k);
        sum += term;
    }
    return std::ldexp(sum, static_cast<int>(whole));
}

double expE(double x) {
    return exp2(x / kLn2);
}

double log2(double x) {
    int exponent = 0;
    const double m = std::frexp(x, &exponent);  // x = m * 2^exponent, 0.5 <= m < 1
    // ln m = 2 atanh(z) with |z| <= 1/3: the series converges quickly.
    const double z = (m - 1.0) / (m + 1.0);
    const double z2 = z * z;
    double power = z;
    double sum = 0.0;
    for (int k = 1; k <= 41; k += 2) {
        sum += power / k;
        power *= z2;
    }
    return 2.0 * sum / kLn2 + exponent;
}

double midiToHz(double note) {
    return 440.0 * exp2((note - 69.0) / 12.0);
}

double decayGain(double seconds, double t60) {
    if (t60 <= 0.0) return 0.0;
    return exp2(-kLog2Of1000 * seconds / t60);
}

double decayStep(double t60) {
    return decayGain(1.0 / kSampleRate, t60);
}

double softClip(double x) {
    // x / (1 + |x|) rescaled so that small signals pass unchanged.
    if (x > 3.0) return 1.0;
    if (x < -3.0) return -1.0;
    return x * (27.0 + x * x) / (27.0 + 9.0 * x * x);
}

}  // namespace kelvorn::synth
