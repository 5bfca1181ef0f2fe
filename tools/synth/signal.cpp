/*
 * Finishes a rendered buffer: scales it to a wanted peak, trims and fades a one-shot, and converts
 * the result to 16-bit samples.
 */
#include "synth/signal.hpp"

#include <algorithm>
#include <cmath>

#include "synth/dsp_math.hpp"

namespace kelvorn::synth {
namespace {

// A tail 60 dB under the sound's loudest sample is lost under the game's
// other sounds; cutting it keeps the files small.
constexpr double kTailFloor = 0.001;
constexpr double kEndFadeSeconds = 0.006;

}  // namespace

void normalizePeak(std::vector<double>& samples, double peak) {
    double loudest = 0.0;
    for (const double s : samples) loudest = std::max(loudest, std::fabs(s));
    // Silence, or an empty buffer, has no peak to divide by.
    if (loudest <= 0.0) return;
    const double gain = peak / loudest;
    for (double& s : samples) s *= gain;
}

void finishOneShot(std::vector<double>& samples) {
    double loudest = 0.0;
    for (const double s : samples) loudest = std::max(loudest, std::fabs(s));
    // The limit is relative to the peak, so trimming does not depend on the level. In pure silence
    // 0 < 0 is false, and nothing is cut.
    std::size_t end = samples.size();
    while (end > 0 && std::fabs(samples[end - 1]) < kTailFloor * loudest) --end;
    const std::size_t fade = static_cast<std::size_t>(secondsToSamples(kEndFadeSeconds));
    // Gives back up to 132 samples (6 ms) of the cut tail for the fade to run over. When fewer
    // remain, the fade reaches back into the louder part.
    end = std::min(samples.size(), end + fade);
    samples.resize(end);
    const std::size_t fadeStart = end > fade ? end - fade : 0;
    for (std::size_t i = fadeStart; i < end; ++i) {
        const double left = static_cast<double>(end - i) / static_cast<double>(end - fadeStart);
        samples[i] *= 0.5 - 0.5 * cosTurns(0.5 * left);
    }
}

std::vector<std::int16_t> toPcm16(const std::vector<double>& samples) {
    std::vector<std::int16_t> pcm(samples.size());
    std::transform(samples.begin(), samples.end(), pcm.begin(), [](double s) {
        // The same factor for both signs maps -1 to -32767, so -32768 never occurs. Clamping first
        // keeps the cast in range.
        const double scaled = std::clamp(s, -1.0, 1.0) * 32767.0;
        return static_cast<std::int16_t>(std::lround(scaled));
    });
    return pcm;
}

}  // namespace kelvorn::synth
