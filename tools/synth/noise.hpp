// Randomness for the synthesizer, all of it derived from the recipe's seed.
//
// Noise is a pure function of (seed, sample index) rather than a stream, so a
// looping sound can index it modulo its length and get exactly periodic
// noise, and two renders can never drift apart.
#pragma once

#include <cstdint>
#include <string_view>

namespace kelvorn::synth {

// SplitMix64 finaliser: a well-mixed 64-bit value for any input.
constexpr std::uint64_t mix64(std::uint64_t x) {
    x += 0x9E3779B97F4A7C15ull;
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
    return x ^ (x >> 31);
}

// Uniform in [0, 1) from the top 53 bits.
constexpr double unitFromBits(std::uint64_t bits) {
    return static_cast<double>(bits >> 11) * (1.0 / 9007199254740992.0);
}

// Uniform in [-1, 1) at sample `index` of the noise stream `seed`.
constexpr double hashNoise(std::uint64_t seed, std::int64_t index) {
    return 2.0 * unitFromBits(mix64(seed ^ mix64(static_cast<std::uint64_t>(index)))) - 1.0;
}

// A seed for one use (a layer, a note, a voice part) derived from a parent.
constexpr std::uint64_t deriveSeed(std::uint64_t parent, std::uint64_t salt) {
    return mix64(parent * 0x100000001B3ull + salt);
}

// FNV-1a of a name: the seed a recipe gets when it names none.
constexpr std::uint64_t seedFromName(std::string_view name) {
    std::uint64_t h = 0xCBF29CE484222325ull;
    for (const char c : name) {
        h ^= static_cast<unsigned char>(c);
        h *= 0x100000001B3ull;
    }
    return h;
}

// A sequential generator for decisions taken once (note timing, syllables).
class Prng {
  public:
    explicit Prng(std::uint64_t seed) : state_(seed) {}
    std::uint64_t nextBits() {
        state_ += 0x9E3779B97F4A7C15ull;
        return mix64(state_);
    }
    double uniform() { return unitFromBits(nextBits()); }
    double between(double lo, double hi) { return lo + (hi - lo) * uniform(); }
    // A whole number in [0, count).
    int below(int count) { return static_cast<int>(uniform() * count); }

  private:
    std::uint64_t state_;
};

// Smooth random wandering in [0, 1): knots of hashed values at whole
// `position`s, eased in between. With `period` > 0 the knots repeat every
// `period` positions, which keeps looping sounds periodic.
inline double valueNoise(std::uint64_t seed, double position, std::int64_t period) {
    auto knot = static_cast<std::int64_t>(position);
    if (static_cast<double>(knot) > position) --knot;  // floor for negative positions
    const double t = position - static_cast<double>(knot);
    if (period > 0) knot = ((knot % period) + period) % period;
    const std::int64_t next = period > 0 ? (knot + 1) % period : knot + 1;
    const double a = 0.5 + 0.5 * hashNoise(seed, knot);
    const double b = 0.5 + 0.5 * hashNoise(seed, next);
    const double ease = t * t * (3.0 - 2.0 * t);
    return a + (b - a) * ease;
}

}  // namespace kelvorn::synth
