// Amplification of 16-bit samples that saturates at the int16 limits.
//
// The mixer's own volume stops at full scale, so factors above 1 are applied
// here, on the channel's samples, before the mixer adds them to the output.
// A sample pushed past the limit stays at the limit: wrapping around would
// turn a loud peak into a click of the opposite sign.
#pragma once

#include <cstdint>
#include <span>

namespace kelvorn::desktop {

// The largest gain we apply; beyond it every sound is a square wave anyway.
constexpr float kMaxGain = 16.0f;

// Scales every sample by `gain` (clamped to 0 .. kMaxGain), saturating.
void applyClippingGain(std::span<std::int16_t> samples, float gain);

}  // namespace kelvorn::desktop
