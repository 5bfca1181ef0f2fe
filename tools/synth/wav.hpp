// RIFF/WAVE encoding of 16-bit mono PCM, the format the game plays.
#pragma once

#include <cstdint>
#include <vector>

namespace kelvorn::synth {

// The complete file: a 44-byte header followed by little-endian samples.
std::vector<std::uint8_t> encodeWav(const std::vector<std::int16_t>& pcm, int sampleRate);

}  // namespace kelvorn::synth
