// The sounds a babbled phrase is made of: five vowels and the consonants
// that may open a syllable, with what each does to the voice.
#pragma once

#include <array>
#include <optional>
#include <string_view>

namespace kelvorn::synth {

struct Formants {
    std::array<double, 4> hz;  // for an adult male tract; a voice scales them
};

// a, i, u, e, o
constexpr int kVowelCount = 5;
std::optional<int> vowelByLetter(char letter);
const Formants& vowelFormants(int vowel);

struct Consonant {
    std::string_view name;
    double closure = 0.0;  // seconds of stopped air before the release
    double noise = 0.0;    // seconds of burst or hiss
    double noiseHz = 0.0;  // where the hiss is loudest
    double noiseQ = 1.0;
    double noiseGain = 0.0;
    bool voiced = false;     // the voice keeps humming through the closure
    bool aspirated = false;  // the hiss goes through the mouth's formants (h, f)
    double nasal = 0.0;      // seconds of humming through the nose (m, n)
    double nasalF2 = 0.0;
    double flap = 0.0;   // seconds of a quick tongue tap (r)
    int glideFrom = -1;  // vowel the mouth starts from (y, w)
};

// The longest consonant spelt at the start of `text` ("sh" before "s"), or
// the empty consonant when the text starts with a vowel.
const Consonant& leadingConsonant(std::string_view text);

}  // namespace kelvorn::synth
