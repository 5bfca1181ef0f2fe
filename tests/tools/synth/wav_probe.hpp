// Reads a WAV file the way a player would, independently of the
// synthesizer's writer, so a fault in the writer cannot hide itself.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace kelvorn::synth::test {

struct WavProbe {
    std::string problem;  // empty when the file is well-formed
    int channels = 0;
    int sampleRate = 0;
    int bitsPerSample = 0;
    std::vector<double> samples;  // -1..1
};

WavProbe probeWav(const std::vector<std::uint8_t>& bytes);
std::vector<std::uint8_t> readBytes(const std::string& path);

double rms(const std::vector<double>& samples, std::size_t from, std::size_t count);

}  // namespace kelvorn::synth::test
