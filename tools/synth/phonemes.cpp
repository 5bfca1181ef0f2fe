/*
 * Holds the fixed vowel and consonant tables and the lookups into them. Small builder functions
 * fill the fields one family of consonants needs and leave the others at their defaults, so a zero
 * duration means that stage is absent. Vowels are known by index, 0 to 4 for a, i, u, e, o, and
 * the letter lookup, the formant table and the glides must all agree on that order.
 */
#include "synth/phonemes.hpp"

namespace kelvorn::synth {
namespace {

// Japanese vowels, typical adult male formants.
constexpr std::array<Formants, kVowelCount> kVowels = {{
    {{800.0, 1200.0, 2500.0, 3500.0}},  // a
    {{300.0, 2300.0, 3000.0, 3700.0}},  // i
    {{350.0, 1300.0, 2300.0, 3400.0}},  // u (unrounded)
    {{500.0, 1900.0, 2500.0, 3500.0}},  // e
    {{500.0, 850.0, 2500.0, 3400.0}},   // o
}};

// The name is a view, not a copy. The callers here pass string literals, which live as long as the
// program does.
Consonant make(std::string_view name) {
    Consonant c;
    c.name = name;
    return c;
}

Consonant stop(std::string_view name, double closure, double noise, double hz, double gain,
               bool voiced) {
    Consonant c = make(name);
    c.closure = closure;
    c.noise = noise;
    c.noiseHz = hz;
    // One fixed width serves all the stops; hiss() starts from a stop and replaces this value with
    // its own.
    c.noiseQ = 1.3;
    c.noiseGain = gain;
    c.voiced = voiced;
    return c;
}

Consonant hiss(std::string_view name, double closure, double noise, double hz, double q,
               double gain, bool voiced) {
    Consonant c = stop(name, closure, noise, hz, gain, voiced);
    c.noiseQ = q;
    return c;
}

// Leaves noiseHz at 0: an aspirated sound takes its colour from the mouth's formants, not from a
// frequency of its own.
Consonant breath(std::string_view name, double noise, double gain) {
    Consonant c = make(name);
    c.noise = noise;
    c.noiseGain = gain;
    c.aspirated = true;
    return c;
}

Consonant nose(std::string_view name, double seconds, double f2) {
    Consonant c = make(name);
    c.nasal = seconds;
    c.nasalF2 = f2;
    return c;
}

// `from` is a vowel index, so glide("y", 1) starts from i and glide("w", 2) from u.
Consonant glide(std::string_view name, int from) {
    Consonant c = make(name);
    c.glideFrom = from;
    return c;
}

const std::array<Consonant, 20>& consonants() {
    // Built once, on the first call, and kept for the whole run, so references handed out by
    // leadingConsonant() stay valid. The order matters: the search takes the first match, and the
    // empty consonant must stay last because it is the fallback.
    static const std::array<Consonant, 20> table = [] {
        Consonant r = make("r");
        r.flap = 0.018;
        return std::array<Consonant, 20>{
            // Two-letter spellings first so they win over their first letter.
            hiss("sh", 0.0, 0.085, 3300.0, 1.6, 0.6, false),
            hiss("ch", 0.025, 0.05, 3500.0, 1.6, 0.6, false),
            hiss("ts", 0.02, 0.05, 6000.0, 2.0, 0.6, false),
            stop("k", 0.035, 0.014, 1900.0, 0.8, false),
            stop("g", 0.025, 0.008, 1700.0, 0.4, true),
            stop("t", 0.035, 0.012, 4200.0, 0.7, false),
            stop("d", 0.022, 0.007, 3800.0, 0.35, true),
            stop("p", 0.04, 0.01, 900.0, 0.6, false),
            stop("b", 0.025, 0.006, 800.0, 0.3, true),
            hiss("s", 0.0, 0.085, 6200.0, 2.0, 0.55, false),
            hiss("z", 0.0, 0.06, 6000.0, 2.0, 0.3, true),
            hiss("j", 0.015, 0.05, 3200.0, 1.6, 0.35, true),
            breath("h", 0.06, 0.5),
            breath("f", 0.06, 0.45),
            nose("m", 0.06, 1100.0),
            nose("n", 0.055, 1700.0),
            r,
            glide("y", 1),
            glide("w", 2),
            make(""),  // a syllable that opens on its vowel
        };
    }();
    return table;
}

}  // namespace

std::optional<int> vowelByLetter(char letter) {
    switch (letter) {
        case 'a':
            return 0;
        case 'i':
            return 1;
        case 'u':
            return 2;
        case 'e':
            return 3;
        case 'o':
            return 4;
        default:
            return std::nullopt;
    }
}

// The index must be 0 to kVowelCount - 1, as vowelByLetter() returns it; it is not checked here.
const Formants& vowelFormants(int vowel) {
    return kVowels[static_cast<std::size_t>(vowel)];
}

const Consonant& leadingConsonant(std::string_view text) {
    // substr() stops at the end of the text, so a text shorter than the name simply does not
    // match. "shi" meets "sh" before "s". Empty text, or a first letter that no entry has, also
    // ends at the empty consonant, so that result alone does not prove that a vowel follows.
    for (const Consonant& c : consonants())
        if (!c.name.empty() && text.substr(0, c.name.size()) == c.name) return c;
    return consonants().back();
}

}  // namespace kelvorn::synth
