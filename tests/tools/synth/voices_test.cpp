// The eleven characters must be told apart by ear: every pair differs in
// pitch or in brightness (the tract size and tilt of the voice) by a margin
// a listener hears.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "synth/render.hpp"
#include "synth/signal.hpp"

namespace kelvorn::synth {
namespace {

const std::string kAssets = KELVORN_TEST_ASSET_DIR;

// Median fundamental over voiced 30 ms frames (every other one), by normalised
// autocorrelation; the shortest lag near the best one avoids octave errors.
double medianPitch(const std::vector<double>& x) {
    const std::size_t frame = secondsToSamples(0.03);
    const std::size_t minLag = kSampleRate / 800, maxLag = kSampleRate / 55;
    std::vector<double> pitches;
    for (std::size_t s = 0; s + frame + maxLag < x.size(); s += 2 * frame) {
        std::vector<double> r(maxLag + 1, 0.0);
        double best = 0.0;
        for (std::size_t lag = minLag; lag <= maxLag; ++lag) {
            double xy = 0.0, xx = 0.0, yy = 0.0;
            for (std::size_t i = 0; i < frame; ++i) {
                xy += x[s + i] * x[s + i + lag];
                xx += x[s + i] * x[s + i];
                yy += x[s + i + lag] * x[s + i + lag];
            }
            r[lag] = xx > 1e-6 && yy > 1e-6 ? xy / std::sqrt(xx * yy) : 0.0;
            best = std::max(best, r[lag]);
        }
        if (best < 0.6) continue;  // unvoiced or silent
        for (std::size_t lag = minLag + 1; lag < maxLag; ++lag) {
            if (r[lag] >= 0.9 * best && r[lag] >= r[lag - 1] && r[lag] >= r[lag + 1]) {
                pitches.push_back(static_cast<double>(kSampleRate) / static_cast<double>(lag));
                break;
            }
        }
    }
    if (pitches.empty()) return 0.0;
    std::nth_element(pitches.begin(),
                     pitches.begin() + static_cast<std::ptrdiff_t>(pitches.size() / 2),
                     pitches.end());
    return pitches[pitches.size() / 2];
}

// How much of the energy sits high: rms of the slope over rms of the signal.
double brightness(const std::vector<double>& x) {
    double slope = 0.0, level = 0.0;
    for (std::size_t i = 1; i < x.size(); ++i) {
        slope += (x[i] - x[i - 1]) * (x[i] - x[i - 1]);
        level += x[i] * x[i];
    }
    return std::sqrt(slope / level);
}

struct Measured {
    std::string name;
    double pitch;
    double brightness;
};

TEST(CharacterVoices, EveryPairDiffersInPitchOrBrightness) {
    const SynthInputs in =
        loadInputs(kAssets + "/sounds/catalogue.txt", kAssets + "/sounds/recipes.txt");
    std::vector<Measured> voices;
    for (int n = 1; n <= 11; ++n) {
        const std::string name = "Kao" + std::to_string(n) + "Sound";
        const auto entry = std::find_if(in.catalogue.begin(), in.catalogue.end(),
                                        [&](const CatalogueEntry& e) { return e.name == name; });
        ASSERT_NE(entry, in.catalogue.end()) << name;
        const auto x = renderSamples(in, *entry);
        voices.push_back({name, medianPitch(x), brightness(x)});
        // A speaking voice, not noise: a pitch in the range of voices.
        EXPECT_GT(voices.back().pitch, 60.0) << name;
        EXPECT_LT(voices.back().pitch, 700.0) << name;
        // A phrase, not a blip.
        EXPECT_GT(x.size(), secondsToSamples(0.6)) << name;
    }
    for (std::size_t a = 0; a < voices.size(); ++a) {
        for (std::size_t b = a + 1; b < voices.size(); ++b) {
            const double pitchRatio = std::max(voices[a].pitch, voices[b].pitch) /
                                      std::min(voices[a].pitch, voices[b].pitch);
            const double brightRatio = std::max(voices[a].brightness, voices[b].brightness) /
                                       std::min(voices[a].brightness, voices[b].brightness);
            EXPECT_TRUE(pitchRatio > 1.06 || brightRatio > 1.15)
                << voices[a].name << " (" << voices[a].pitch << " Hz, brightness "
                << voices[a].brightness << ") and " << voices[b].name << " (" << voices[b].pitch
                << " Hz, brightness " << voices[b].brightness << ") sound alike";
        }
    }
}

}  // namespace
}  // namespace kelvorn::synth
