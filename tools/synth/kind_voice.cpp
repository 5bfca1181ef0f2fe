// A character's voice: a short babbled phrase, spoken by a glottal pulse
// through four formant resonators. Pitch, tract size, pace, melody,
// breathiness and roughness are the recipe's; together they are what makes
// one character sound unlike another.
#include <algorithm>
#include <cmath>

#include "synth/dsp_math.hpp"
#include "synth/filters.hpp"
#include "synth/kinds.hpp"
#include "synth/noise.hpp"
#include "synth/phonemes.hpp"
#include "synth/text_util.hpp"

namespace kelvorn::synth {
namespace {

// Seconds of silence between babbled words, before a random factor of 0.8 to 1.3.
constexpr double kWordGap = 0.09;
constexpr double kPause = 0.14;
// Samples between filter retunings. The targets glide on each sample, but the filters follow in
// steps of 16.
constexpr int kRetune = 16;
constexpr double kNasalF1 = 250.0;

// Times are in seconds from the start of the phrase. The consonant is borrowed from the phoneme
// table, and targetsAt dereferences it unchecked, so whoever builds a syllable must set it.
struct Syllable {
    const Consonant* consonant = nullptr;
    bool palatal = false;  // a 'y' glide after the consonant, as in "kya"
    int vowel = 0;         // -1: the syllabic n
    double start = 0.0;
    double length = 0.0;
    double pitch = 0.0;  // semitones from the voice's own pitch
    double loud = 1.0;
};

// contour, arch, intonation and vibrato are in semitones, rate is in syllables per second, and
// formant multiplies the formant frequencies.
struct VoiceShape {
    double pitchHz, formant, rate, contour, arch, intonation, breath, rough, vibrato, vibratoRate,
        bright;
};

// What the mouth is doing at one instant.
struct Targets {
    // Zero in the first slot means that no mouth shape has been chosen; targetsAt and the render
    // loop both test for it.
    std::array<double, 4> formantHz{};
    std::array<double, 4> formantGain{1.0, 0.7, 0.4, 0.25};
    double voice = 0.0;
    double hiss = 0.0, hissHz = 3000.0, hissQ = 1.0;
    double aspiration = 0.0;
    double pitch = 0.0;
};

struct SyllableSpelling {
    const Consonant* consonant;
    bool palatal;
    int vowel;
};

// Splits a bare syllable into consonant, optional glide and one vowel: "kya" gives k, then the y,
// then a. Anything but exactly one vowel letter at the end yields nullopt. A lone "n" is taken
// first because it has no vowel and would be refused below.
std::optional<SyllableSpelling> spell(std::string_view body) {
    if (body == "n") return SyllableSpelling{&leadingConsonant(""), false, -1};
    const Consonant& c = leadingConsonant(body);
    std::string_view rest = body.substr(c.name.size());
    bool palatal = false;
    // A consonant that already has its own glide may not take a second one, so its 'y' stays in
    // the rest and the spelling fails.
    if (!c.name.empty() && c.glideFrom < 0 && !rest.empty() && rest.front() == 'y') {
        palatal = true;
        rest.remove_prefix(1);
    }
    if (rest.size() != 1) return std::nullopt;
    const auto vowel = vowelByLetter(rest.front());
    if (!vowel) return std::nullopt;
    return SyllableSpelling{&c, palatal, *vowel};
}

// Lays the written syllables ("ya ta:!" , "_" for a pause) out in time.
std::vector<Syllable> fromText(std::string_view text, const VoiceShape& shape, Prng& rng,
                               Params& p) {
    std::vector<Syllable> out;
    double t = 0.0;
    for (std::string_view token : splitWords(text)) {
        if (token == "_") {
            // A pause has a fixed length whatever the rate. One at the end of the text adds
            // nothing, since the phrase ends with its last syllable.
            t += kPause;
            continue;
        }
        bool accent = false, long_ = false;
        // Marks may come in either order, and repeating one changes nothing. A token made of marks
        // alone ends up empty and is refused by spell.
        while (!token.empty() && (token.back() == '!' || token.back() == ':')) {
            (token.back() == '!' ? accent : long_) = true;
            token.remove_suffix(1);
        }
        const auto spelling = spell(token);
        if (!spelling)
            p.failHere("text: '" + std::string(token) +
                       "' is not a syllable (like ka, shi, nyo, n)");
        Syllable s;
        s.consonant = spelling->consonant;
        s.palatal = spelling->palatal;
        s.vowel = spelling->vowel;
        s.start = t;
        // At rate 5 a plain syllable lasts about 0.2 s and a long one about 0.38 s, each varied by
        // up to a tenth.
        s.length = (long_ ? 1.9 : 1.0) * rng.between(0.9, 1.1) / shape.rate;
        // With intonation 2 an accent adds 4 semitones to a random offset within 1.2 either way;
        // with intonation 0 it still adds 2.
        s.pitch =
            shape.intonation * rng.between(-0.6, 0.6) + (accent ? shape.intonation + 2.0 : 0.0);
        // An accented syllable skips this draw, so adding a '!' also changes the random variation
        // of the syllables after it.
        s.loud = accent ? 1.0 : rng.between(0.8, 0.95);
        t += s.length;
        out.push_back(s);
    }
    if (out.empty()) p.failHere("text: names no syllable");
    return out;
}

// Babble: random syllables from the recipe's sounds, grouped into words.
std::vector<Syllable> babble(const std::vector<std::string_view>& pool, std::string_view vowels,
                             const std::vector<int>& words, const VoiceShape& shape, Prng& rng) {
    std::vector<Syllable> out;
    double t = 0.0;
    double melody = 0.0;
    for (const int wordLength : words) {
        for (int k = 0; k < wordLength; ++k) {
            Syllable s;
            s.consonant = &leadingConsonant(
                pool[static_cast<std::size_t>(rng.below(static_cast<int>(pool.size())))]);
            s.vowel = *vowelByLetter(
                vowels[static_cast<std::size_t>(rng.below(static_cast<int>(vowels.size())))]);
            const bool last = k == wordLength - 1;
            s.start = t;
            s.length = rng.between(0.85, 1.15) * (last ? 1.3 : 1.0) / shape.rate;
            // The melody wanders but is pulled back, as speech pitch is.
            melody = 0.5 * melody + shape.intonation * rng.between(-1.0, 1.0);
            // Halving the old value keeps the melody within twice the intonation: at 2 it stays
            // inside 4 semitones either way, and a word's first syllable gets 1 more.
            s.pitch = melody + (k == 0 ? 0.5 * shape.intonation : 0.0);
            s.loud = rng.between(0.75, 1.0) * (k == 0 ? 1.0 : 0.92);
            t += s.length;
            out.push_back(s);
        }
        t += kWordGap * rng.between(0.8, 1.3);
    }
    return out;
}

// Gives the mouth's goal at time t by walking the consonant's phases in order: closure, noise,
// nasal, flap, glide, then the vowel. These are abrupt goals; the render loop does the smoothing.
Targets targetsAt(const Syllable& s, double t, const VoiceShape& shape) {
    Targets g;
    const Consonant& c = *s.consonant;
    const double tau = t - s.start;
    // The syllabic n borrows vowel 2 only to keep the lookup in range; its own formants are set
    // below and that vowel's are not used.
    const int vowel = s.vowel < 0 ? 2 : s.vowel;
    const Formants* shapeOf = &vowelFormants(vowel);
    g.pitch = s.pitch;
    g.voice = s.loud;
    // End of the phase last tested. Each condition adds its phase only when the earlier ones have
    // failed, so their order matters: with a closure of 0.03 and noise of 0.02, tau 0.04 fails the
    // first test and falls in the noise, which ends at 0.05. Phases of zero length are passed
    // over.
    double at = 0.0;
    if (s.vowel < 0) {  // syllabic n: a hum through the nose throughout
        g.formantHz = {kNasalF1, 1700.0, 2500.0, 3500.0};
        g.formantGain = {1.0, 0.25, 0.12, 0.08};
        g.voice = 0.6 * s.loud;
    } else if (tau < (at += c.closure)) {
        g.voice = c.voiced ? 0.15 * s.loud : 0.0;
        g.formantGain = {1.0, 0.1, 0.05, 0.02};
    } else if (tau < (at += c.noise)) {
        g.voice = c.voiced ? 0.4 * s.loud : 0.0;
        if (c.aspirated) {
            g.aspiration = c.noiseGain * s.loud;
        } else {
            g.hiss = c.noiseGain * s.loud;
            g.hissHz = c.noiseHz;
            g.hissQ = c.noiseQ;
        }
    } else if (tau < (at += c.nasal)) {
        g.formantHz = {kNasalF1, c.nasalF2, 2500.0, 3500.0};
        g.formantGain = {1.0, 0.25, 0.12, 0.08};
        g.voice = 0.6 * s.loud;
    } else if (tau < (at += c.flap)) {
        g.voice = 0.35 * s.loud;
    } else if (tau < at + 0.05 && (c.glideFrom >= 0 || s.palatal)) {
        // For 50 ms the mouth aims at the glide's vowel, then at the syllable's own; the slow
        // smoothing turns that switch into a slide.
        shapeOf = &vowelFormants(c.glideFrom >= 0 ? c.glideFrom : 1);
    }
    // Closure, noise and flap leave the formants at zero, so they take the coming vowel's and the
    // mouth moves there early. A nasal has set its own and keeps them.
    if (s.vowel >= 0 && (tau >= at || g.formantHz[0] == 0.0)) {
        for (int k = 0; k < 4; ++k)
            g.formantHz[static_cast<std::size_t>(k)] = shapeOf->hz[static_cast<std::size_t>(k)];
    }
    for (double& hz : g.formantHz) hz *= shape.formant;
    // The syllable fades in and out a little, and stops at its end.
    const double fadeIn = std::clamp(tau / 0.012, 0.0, 1.0);
    // The last 30 ms fade out.
    const double fadeOut = std::clamp((s.length - tau) / 0.03, 0.0, 1.0);
    g.voice *= fadeIn * fadeOut;
    // Added after the fades so that breath follows the faded voice; the consonant's own aspiration
    // is not faded here.
    g.aspiration += shape.breath * 0.25 * g.voice;
    return g;
}

// Glottal airflow over one period (0..1): open, close, then shut.
double glottalFlow(double phase) {
    // The flow rises to 1 by phase 0.4 and drops to 0 by 0.6, steepest at the very end, then stays
    // shut. That sharp closing gives the pulse its strong edge. At phase 0.5 the flow is about
    // 0.71.
    constexpr double kRise = 0.4, kFall = 0.2;
    if (phase < kRise) return 0.5 - 0.5 * cosTurns(0.5 * phase / kRise);
    if (phase < kRise + kFall) return cosTurns(0.25 * (phase - kRise) / kFall);
    return 0.0;
}

// Returns the syllable count of each word; without the key the whole phrase is one word. The
// counts must add up to `syllables`, so "2 3 1" needs 6.
std::vector<int> readWords(Params& p, int syllables) {
    const std::string text = p.text("words", "");
    if (text.empty()) return {syllables};
    std::vector<int> words;
    int total = 0;
    for (const std::string_view w : splitWords(text)) {
        const auto n = parseNumber(w);
        // The range is tested before the casts below, so they only see small whole numbers.
        if (!n || *n < 1 || *n > 40 || std::floor(*n) != *n)
            p.failHere("words: each word is a count of syllables 1 to 40, got '" + std::string(w) +
                       "'");
        words.push_back(static_cast<int>(*n));
        total += static_cast<int>(*n);
    }
    if (total != syllables)
        p.failHere("words: add up to " + std::to_string(total) + " syllables, but syllables is " +
                   std::to_string(syllables));
    return words;
}

// Takes the syllables from written text or from babble, never a mix: keys that only babble uses
// are refused beside text. Either way the result holds at least one syllable, which renderVoice
// relies on.
std::vector<Syllable> readSyllables(Params& p, const VoiceShape& shape, Prng& rng) {
    if (p.has("text")) {
        for (const char* key : {"syllables", "words", "consonants", "vowels"})
            if (p.has(key))
                p.failHere(std::string(key) + ": not used with text, which spells the syllables");
        return fromText(p.text("text", ""), shape, rng, p);
    }
    const int syllables = p.integer("syllables", 1, 40, 6);
    const std::vector<int> words = readWords(p, syllables);
    // The pool holds views into this string, so it must live until babble returns. The syllables
    // themselves keep pointers into the phoneme table, not into the pool.
    const std::string poolText = p.text("consonants", "k t s n m h r y w -");
    std::vector<std::string_view> pool;
    for (const std::string_view w : splitWords(poolText)) {
        const std::string_view name = w == "-" ? std::string_view() : w;
        // The match must cover the whole word, so a known consonant followed by stray letters is
        // refused.
        if (leadingConsonant(name).name != name)
            p.failHere("consonants: unknown consonant '" + std::string(w) + "' ('-' for none)");
        pool.push_back(name);
    }
    if (pool.empty()) p.failHere("consonants: name at least one ('-' for none)");
    const std::string vowels = p.text("vowels", "aiueo");
    for (const char v : vowels)
        if (!vowelByLetter(v)) p.failHere("vowels: only the letters a, i, u, e, o");
    if (vowels.empty()) p.failHere("vowels: name at least one");
    return babble(pool, vowels, words, shape, rng);
}

}  // namespace

std::vector<double> renderVoice(const KindRequest& request) {
    Params& p = request.params;
    if (request.play == Play::Loop)
        p.failHere("a voice plays once; use kind music or grind to loop");
    VoiceShape shape{};
    shape.pitchHz = p.requiredNumber("pitch", 50.0, 900.0);
    shape.formant = p.number("formant", 0.7, 2.0, 1.0);
    shape.rate = p.number("rate", 1.0, 15.0, 5.0);
    shape.contour = p.number("contour", -12.0, 12.0, 0.0);
    shape.arch = p.number("arch", -12.0, 12.0, 0.0);
    shape.intonation = p.number("intonation", 0.0, 8.0, 2.0);
    shape.breath = p.number("breath", 0.0, 1.0, 0.1);
    shape.rough = p.number("rough", 0.0, 1.0, 0.0);
    shape.vibrato = p.number("vibrato", 0.0, 3.0, 0.0);
    shape.vibratoRate = p.number("vibrato_rate", 1.0, 12.0, 5.5);
    shape.bright = p.number("bright", 0.0, 1.0, 0.5);
    const std::uint64_t seed = p.seed(request.name);
    Prng rng(deriveSeed(seed, 1));
    const std::vector<Syllable> syllables = readSyllables(p, shape, rng);
    // Comes after readSyllables, which still reads keys of its own.
    p.finish();

    const double phraseEnd = syllables.back().start + syllables.back().length;
    // The extra 80 ms lets the smoothed levels and the filters die away.
    const std::int64_t count = secondsToSamples(phraseEnd + 0.08);
    const std::uint64_t noiseSeed = deriveSeed(seed, 2), jitterSeed = deriveSeed(seed, 3);

    std::array<Svf, 4> formants;
    Svf hissBand;
    OnePoleLow tilt;
    tilt.tune(1200.0 + 5000.0 * shape.bright);
    DcBlocker dc;
    // Starting in the first syllable's shape spares the formants a glide up from zero.
    Targets now = targetsAt(syllables.front(), 0.0, shape);
    now.voice = 0.0;
    // Share of the remaining distance covered per sample: after 20 ms a formant has made about 63%
    // of its move, while loudness gets as far in 5 ms.
    const double slow = 1.0 - expE(-1.0 / (0.02 * kSampleRate));   // formants and pitch glide
    const double fast = 1.0 - expE(-1.0 / (0.005 * kSampleRate));  // loudness

    std::vector<double> out(static_cast<std::size_t>(count));
    std::size_t current = 0;
    double phase = 0.0, periodScale = 1.0, periodGain = 1.0, flowBefore = 0.0;
    std::int64_t periods = 0;
    for (std::int64_t i = 0; i < count; ++i) {
        const double t = static_cast<double>(i) / kSampleRate;
        while (current + 1 < syllables.size() && t >= syllables[current + 1].start) ++current;
        const Syllable& s = syllables[current];
        // In a gap the goal is a default Targets, whose levels are all zero, so the sound fades
        // instead of being cut.
        Targets goal = t < s.start + s.length ? targetsAt(s, t, shape) : Targets{};
        if (goal.formantHz[0] == 0.0) {  // between words the mouth holds its shape
            goal.formantHz = now.formantHz;
            goal.pitch = now.pitch;
        }
        for (std::size_t k = 0; k < 4; ++k) {
            now.formantHz[k] += slow * (goal.formantHz[k] - now.formantHz[k]);
            now.formantGain[k] += fast * (goal.formantGain[k] - now.formantGain[k]);
        }
        now.pitch += slow * (goal.pitch - now.pitch);
        now.voice += fast * (goal.voice - now.voice);
        now.hiss += fast * (goal.hiss - now.hiss);
        now.aspiration += fast * (goal.aspiration - now.aspiration);
        // The hiss keeps its last colour while it fades; otherwise it would jump to the default
        // frequency as soon as the consonant ended.
        if (goal.hiss > 0.0) {
            now.hissHz = goal.hissHz;
            now.hissQ = goal.hissQ;
        }
        if (i % kRetune == 0) {
            for (std::size_t k = 0; k < 4; ++k) {
                const double hz = now.formantHz[k];
                // The second argument is frequency over bandwidth, and the bandwidth widens with
                // frequency: at 500 Hz it is 90 Hz, giving about 5.6.
                formants[k].tune(hz, hz / (60.0 + 0.06 * hz));
            }
            hissBand.tune(now.hissHz, now.hissQ);
        }

        // Pitch: the phrase's melody, the syllable's accent, a tremble.
        const double progress = t / phraseEnd;
        // The arch is half a sine over the phrase, back at zero at its end. Progress is capped
        // there because it passes 1 in the closing 80 ms, where the sine would turn negative.
        const double semis = now.pitch + shape.contour * progress +
                             shape.arch * sinTurns(0.5 * std::min(progress, 1.0)) +
                             shape.vibrato * sinTurns(shape.vibratoRate * t);
        const double hz = shape.pitchHz * exp2(semis / 12.0) * periodScale;
        phase += hz / kSampleRate;
        if (phase >= 1.0) {
            // Keeping the remainder, not resetting to zero, stops periods from being rounded to
            // whole samples.
            phase -= 1.0;
            ++periods;
            // Rough voices wobble from one period to the next and creak.
            periodScale = 1.0 + shape.rough * 0.04 * hashNoise(jitterSeed, 2 * periods);
            // Even indices drive the period's length and odd ones its gain, so the two wobble
            // independently.
            periodGain =
                1.0 - shape.rough * 0.3 * std::fabs(hashNoise(jitterSeed, 2 * periods + 1));
            // Weakening every second period makes the pattern repeat at half the pitch, heard as a
            // creak. At rough 0.8 those periods are scaled by 0.7.
            if (shape.rough > 0.5 && periods % 2 == 1) periodGain *= 1.0 - (shape.rough - 0.5);
        }
        const double flow = glottalFlow(phase);
        // The change in flow per sample grows with pitch, so dividing by hz keeps the pulse
        // equally strong in low and high voices.
        const double pulse = (flow - flowBefore) * kSampleRate / hz * 0.15;
        flowBefore = flow;
        const double noise = hashNoise(noiseSeed, i);
        // Breath noise swells with the open glottis but keeps a floor of 0.4 while it is shut. The
        // tilt filter shapes the pulse alone.
        const double source =
            tilt.tick(pulse * periodGain) * now.voice + now.aspiration * noise * (0.4 + flow);
        double y = 0.0;
        for (std::size_t k = 0; k < 4; ++k) {
            formants[k].tick(source);
            y += now.formantGain[k] * formants[k].band();
        }
        // Ticked even when no hiss is wanted, so the filter is already running when a consonant
        // needs it. The hiss bypasses the formants.
        hissBand.tick(noise);
        y += now.hiss * hissBand.band();
        out[static_cast<std::size_t>(i)] = dc.tick(y);
    }
    return out;
}

}  // namespace kelvorn::synth
