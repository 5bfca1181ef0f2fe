#include "platform/desktop/audio/clipping_gain.hpp"

#include <algorithm>
#include <cmath>

namespace kelvorn::desktop {

void applyClippingGain(std::span<std::int16_t> samples, float gain) {
    const float g = std::isnan(gain) ? 0.0f : std::clamp(gain, 0.0f, kMaxGain);
    // Float arithmetic with a clamp before the conversion: the loop has no
    // branches, so the compiler vectorises it, and the clamp keeps the
    // conversion defined for every input.
    for (std::int16_t& sample : samples) {
        const float scaled = std::clamp(static_cast<float>(sample) * g, -32768.0f, 32767.0f);
        sample = static_cast<std::int16_t>(std::lrint(scaled));
    }
}

}  // namespace kelvorn::desktop
