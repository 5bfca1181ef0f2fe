/*
 * Turns one note at a time into samples that are added into a shared Canvas. playStrike picks one
 * of four renderers: pluck runs a looped delay line, padChordTone and fluteNote read single-cycle
 * tables through a held envelope, and strike sums decaying sine partials plus a burst of noise.
 * Each renderer works out its own sample count, converts the strike's start to a sample offset and
 * keeps its oscillator, filter and delay state in locals, so notes don't affect each other except
 * by summing in the Canvas. The constant tables and struck models are built on first use and then
 * shared. Random parts take their noise from the strike's seed and the sample index.
 */
#include "synth/instruments.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "synth/dsp_math.hpp"
#include "synth/filters.hpp"
#include "synth/noise.hpp"

namespace kelvorn::synth {
namespace {

struct NamedInstrument {
    std::string_view name;
    Instrument instrument;
};

// instrumentNames repeats these names by hand for messages, so a new entry has to be added in both
// places, and its enumerator needs a route through playStrike.
constexpr std::array kInstruments = {
    NamedInstrument{"koto", Instrument::Koto},     NamedInstrument{"bass", Instrument::Bass},
    NamedInstrument{"pad", Instrument::Pad},       NamedInstrument{"flute", Instrument::Flute},
    NamedInstrument{"taiko", Instrument::Taiko},   NamedInstrument{"shime", Instrument::Shime},
    NamedInstrument{"kane", Instrument::Kane},     NamedInstrument{"block", Instrument::Block},
    NamedInstrument{"shaker", Instrument::Shaker}, NamedInstrument{"tsuzumi", Instrument::Tsuzumi},
    NamedInstrument{"bell", Instrument::Bell},
};

double smoothStep(double x) {
    // The clamp makes values outside 0..1 legal, and callers rely on it: a negative x gives 0 and
    // anything past 1 gives 1. The curve has zero slope at both ends, so ramps join steady levels
    // without a corner. For example, x = 0.25 gives 0.0625 * 2.5 = 0.156.
    const double t = std::clamp(x, 0.0, 1.0);
    return t * t * (3.0 - 2.0 * t);
}

// A linear fade over the last `fade` samples of a note's window, so cutting
// a ringing note off at its window end never clicks.
double windowEnd(std::int64_t i, std::int64_t count, std::int64_t fade) {
    // With fade = 4 the last four gains are 1, 0.75, 0.5 and 0.25, so the final sample is small
    // but not zero. A window shorter than the fade starts below full level.
    const std::int64_t left = count - i;
    return left >= fade ? 1.0 : static_cast<double>(left) / static_cast<double>(fade);
}

// ---- Plucked strings (Karplus-Strong with a fractional, bendable delay) ----

struct StringModel {
    double t60AtA4;     // seconds
    double pluckPoint;  // 0..0.5 of the string length from its end
    double dullCut;     // Hz of the excitation low-pass at bright 0
    double brightCut;   // extra Hz at bright 1
    double loopBlend;   // loop filter weight: 0.5 darkest, smaller rings brighter
    double pickNoise;   // level of the plectrum's click
};

// Values follow the field order of StringModel. In the loop filter, a blend b leaves the very top
// of the spectrum with a gain of 1 - 2b per pass: 0.36 for the koto's 0.32, but 0 for the bass's
// 0.5, which therefore loses its highs at once.
constexpr StringModel kKotoString{1.5, 0.12, 900.0, 6500.0, 0.32, 0.16};
constexpr StringModel kBassString{2.6, 0.22, 400.0, 2200.0, 0.5, 0.06};

// Fills a circular delay line with one period of shaped noise, then reads it back about one period
// later, over and over, writing each value back slightly quieter and duller. The circulation makes
// the pitch, and the losses make the decay.
void pluck(const StringModel& model, const Strike& s, const Voicing& v, Canvas& out) {
    const double hz = midiToHz(s.midi.value_or(62.0));
    // Lower strings ring longer, within limits. At 110 Hz the root is 2, so a koto at decay 1 gets
    // 3 s; the clamp holds below about 91 Hz and above about 1222 Hz.
    const double t60 = model.t60AtA4 * v.decay * std::clamp(std::sqrt(440.0 / hz), 0.6, 2.2);
    // The cap shortens only the rendered window, not the decay rate. A bass note at 110 Hz has a
    // t60 of 5.2 s, so it is still sounding at 4 s and windowEnd has to fade it out.
    const std::int64_t count = secondsToSamples(std::min(t60, 4.0));
    const double period = kSampleRate / hz;
    // Room for the scoop, which starts a whole tone lower (a longer period).
    const auto size = static_cast<std::size_t>(period * 1.2) + 4;
    std::vector<double> line(size, 0.0);

    // Excitation: filtered noise, shaped by where the string is plucked
    // (a comb that removes the harmonics with a node at the plucking point).
    const auto n = static_cast<std::size_t>(period + 0.5);
    OnePoleLow tone;
    // Harder strikes also start brighter: a koto at bright 0.5 gets 4150 Hz at velocity 1 and 2525
    // Hz at velocity 0.5.
    tone.tune(model.dullCut + model.brightCut * v.bright * s.velocity);
    std::vector<double> burst(n);
    for (std::size_t i = 0; i < n; ++i)
        burst[i] = tone.tick(tone.tick(hashNoise(s.seed, static_cast<std::int64_t>(i))));
    // At least one sample, because a shift of 0 would subtract the burst from itself. With n = 100
    // the koto's 0.12 gives 12.
    const auto shift = std::max<std::size_t>(1, static_cast<std::size_t>(model.pluckPoint * n));
    double mean = 0.0;
    for (std::size_t i = 0; i < n; ++i) {
        // Adding n before subtracting shift keeps the unsigned index from going below zero, and
        // the modulo wraps it, so the comb treats the burst as one cycle of a periodic wave.
        line[i] = burst[i] - 0.9 * burst[(i + n - shift) % n];
        mean += line[i];
    }
    // The loop filter passes a constant at full gain, so an offset left here would circulate for
    // as long as the note itself.
    mean /= static_cast<double>(n);
    double energy = 0.0;
    for (std::size_t i = 0; i < n; ++i) energy += (line[i] - mean) * (line[i] - mean);
    // Scales the excitation to an RMS of 0.5, so loudness doesn't depend on the noise drawn or on
    // the tone filter. An all-zero burst gets a factor of 0 instead of a division by zero.
    const double norm = energy > 0.0 ? 0.5 / std::sqrt(energy / static_cast<double>(n)) : 0.0;
    for (std::size_t i = 0; i < n; ++i) line[i] = (line[i] - mean) * norm;

    // Loss for one trip round the loop, which lasts 1 / hz seconds, so the level is down 60 dB
    // after t60 whatever the pitch.
    const double rho = decayGain(1.0 / hz, t60);
    const double blend = model.loopBlend;
    Svf pick;
    pick.tune(3000.0, 0.7);
    const std::int64_t pickSamples = secondsToSamples(0.004);
    const std::int64_t start = secondsToSamples(s.start);
    const std::int64_t fade = secondsToSamples(0.03);
    const std::int64_t scoopSamples = secondsToSamples(0.12);
    std::size_t write = n;
    double previous = 0.0;
    for (std::int64_t i = 0; i < count; ++i) {
        // The loop filter itself delays low frequencies by blend samples, so the read delay is
        // shortened by that much. Without this every note would sound flat, high notes most of all
        // because their periods are short.
        double delay = period - blend;
        if (s.scoop && i < scoopSamples) {
            // Bend runs from -2 semitones to 0. At the start the delay is 2^(2/12) = 1.122
            // periods, which fits the 1.2 periods reserved in line.
            const double bend = -2.0 * (1.0 - smoothStep(static_cast<double>(i) / scoopSamples));
            delay = period * exp2(-bend / 12.0) - blend;
        }
        // The delay is rarely a whole number of samples, so the value is interpolated between two
        // neighbours; rounding it would put high notes out of tune. A negative position is wrapped
        // first because it is then cast to an unsigned index.
        double readPos = static_cast<double>(write) - delay;
        while (readPos < 0.0) readPos += static_cast<double>(size);
        const auto i0 = static_cast<std::size_t>(readPos);
        const double frac = readPos - static_cast<double>(i0);
        const double x = line[i0 % size] * (1.0 - frac) + line[(i0 + 1) % size] * frac;
        // Stores the damped value for the next trip, while the undamped x is what is heard now.
        // previous must hold the last x, not the last written value, or the filter would become
        // recursive and its delay would no longer be blend.
        line[write] = rho * ((1.0 - blend) * x + blend * previous);
        previous = x;
        write = (write + 1) % size;
        double sample = x;
        if (i < pickSamples) {
            // The altered seed gives the click its own noise instead of a copy of the one that
            // filled the string. The click is only added to the output and never enters the loop.
            pick.tick(hashNoise(s.seed ^ 0x51u, i));
            sample += model.pickNoise * pick.high() * (1.0 - static_cast<double>(i) / pickSamples);
        }
        out.add(start + i, v.gain * s.velocity * sample * windowEnd(i, count, fade));
    }
}

// ---- Table oscillators for the sustained instruments ----

constexpr std::size_t kTableSize = 2048;

using Table = std::array<double, kTableSize + 1>;

// Entry h of harmonics is the amplitude of harmonic h + 1. The table has one entry more than a
// cycle, equal to the first, so that lookup can read i + 1 without wrapping. The sum isn't
// normalized and the reed table goes above 1, which the callers' output factors have to allow for.
Table makeTable(const std::vector<double>& harmonics) {
    Table t{};
    for (std::size_t i = 0; i <= kTableSize; ++i) {
        const double phase = static_cast<double>(i) / kTableSize;
        double sum = 0.0;
        for (std::size_t h = 0; h < harmonics.size(); ++h)
            sum += harmonics[h] * sinTurns(phase * (h + 1));
        t[i] = sum;
    }
    return t;
}

// Only the fractional part of phase counts, so callers let it grow without wrapping it. For a
// phase of zero or more, i is at most 2047 and i + 1 at most the extra last entry.
double lookup(const Table& t, double phase) {
    const double pos = (phase - std::floor(phase)) * kTableSize;
    const auto i = static_cast<std::size_t>(pos);
    const double frac = pos - static_cast<double>(i);
    return t[i] + (t[i + 1] - t[i]) * frac;
}

const Table& reedTable() {
    static const Table table = makeTable({1.0, 0.55, 0.38, 0.22, 0.16, 0.1, 0.07, 0.05});
    return table;
}

const Table& fluteTable() {
    static const Table table = makeTable({1.0, 0.22, 0.08, 0.03});
    return table;
}

// Attack, hold for the written length, then release.
double sustainEnvelope(double t, double length, double attack, double release) {
    // Length must be at least attack, or the level would jump when the attack ends; both callers
    // raise it with std::max. With length 1 and release 0.6, t = 1.3 is halfway through the
    // release and gives 0.5.
    if (t < attack) return smoothStep(t / attack);
    if (t < length) return 1.0;
    return 1.0 - smoothStep((t - length) / release);
}

// Renders one tone of a chord, so a chord takes one strike per note. v.decay has no effect here;
// the written length sets the duration, and a length of 0 still sounds for 0.95 s.
void padChordTone(const Strike& s, const Voicing& v, Canvas& out) {
    const double hz = midiToHz(s.midi.value_or(69.0));
    constexpr double kAttack = 0.35, kRelease = 0.6;
    const double hold = std::max(s.length, kAttack);
    const std::int64_t count = secondsToSamples(hold + kRelease);
    const std::int64_t start = secondsToSamples(s.start);
    // Two reeds a few cents apart give the slow beating of a mouth organ.
    const double detune = exp2(2.5 / 1200.0);
    // The quarter-turn offset keeps the two reeds from starting in step. At 440 Hz they are 5
    // cents apart and beat about 1.3 times a second.
    double pa = 0.0, pb = 0.25;
    OnePoleLow warm;
    warm.tune(1200.0 + 3000.0 * v.bright);
    for (std::int64_t i = 0; i < count; ++i) {
        const double t = static_cast<double>(i) / kSampleRate;
        const double env = sustainEnvelope(t, hold, kAttack, kRelease);
        const double x = 0.5 * (lookup(reedTable(), pa) + lookup(reedTable(), pb));
        pa += hz * detune / kSampleRate;
        pb += hz / detune / kSampleRate;
        out.add(start + i, v.gain * s.velocity * 0.35 * env * warm.tick(x));
    }
}

void fluteNote(const Strike& s, const Voicing& v, Canvas& out) {
    const double hz = midiToHz(s.midi.value_or(74.0));
    constexpr double kAttack = 0.07, kRelease = 0.18;
    // Sounds for slightly less than the written length, then lets the release run past it: a 1 s
    // note holds until 0.95 s and ends at 1.13 s.
    const double hold = std::max(s.length * 0.95, kAttack);
    const std::int64_t count = secondsToSamples(hold + kRelease);
    const std::int64_t start = secondsToSamples(s.start);
    Svf breath;
    // A narrow band at the note's own frequency gives the breath noise the same pitch as the tone.
    // It is tuned once and doesn't follow the scoop or the vibrato.
    breath.tune(hz, 6.0);
    Svf chiff;
    chiff.tune(hz * 3.0, 1.5);
    double phase = 0.0;
    for (std::int64_t i = 0; i < count; ++i) {
        const double t = static_cast<double>(i) / kSampleRate;
        const double env = sustainEnvelope(t, hold, kAttack, kRelease);
        double bend = 0.0;
        if (s.scoop) bend = -2.0 * (1.0 - smoothStep(t / 0.15));
        // smoothStep clamps the negative values before 0.25 s to 0, so the note starts straight
        // and reaches the full 0.22 semitone at 0.55 s.
        const double vibrato = 0.22 * smoothStep((t - 0.25) / 0.3) * fastSinTurns(5.2 * t);
        // The phase is accumulated from the momentary frequency. Computing it as frequency times t
        // would make the phase jump as the pitch bends.
        phase += hz * exp2((bend + vibrato) / 12.0) / kSampleRate;
        const double noise = hashNoise(s.seed, i);
        breath.tick(noise);
        chiff.tick(noise);
        const double chiffEnv = t < 0.05 ? 1.0 - t / 0.05 : 0.0;
        const double x = lookup(fluteTable(), phase) + 0.3 * breath.band() + 0.012 * noise +
                         0.4 * chiffEnv * chiff.band();
        out.add(start + i, v.gain * s.velocity * 0.5 * env * x);
    }
}

// ---- Struck instruments: decaying partials with a pitch that settles ----

struct Mode {
    double ratio;
    double amp;
    double t60;  // seconds at decay 1
};

// A negative glideDepth starts below the pitch and rises, as the tsuzumi does. An empty modes list
// leaves only the noise, so the shaker ignores the strike's note.
struct StruckModel {
    double defaultHz;
    double glideDepth;  // pitch starts this fraction higher...
    double glideTime;   // ...and settles with this time constant
    std::vector<Mode> modes;
    double noiseAmp;  // the strike itself
    double noiseHz;   // its band centre
    double noiseT60;
    double length;  // seconds rendered
};

// The models are static because the caller gets a reference. An enumerator without a case here or
// in playStrike falls through to the bell.
const StruckModel& struckModel(Instrument instrument) {
    static const StruckModel taiko{
        62.0, 0.55,  0.03, {{1.0, 1.0, 0.9}, {1.59, 0.35, 0.3}, {2.14, 0.12, 0.15}},
        0.55, 500.0, 0.05, 1.2};
    static const StruckModel shime{290.0, 0.15,   0.015, {{1.0, 1.0, 0.18}, {1.51, 0.4, 0.1}},
                                   0.7,   2200.0, 0.03,  0.3};
    static const StruckModel kane{
        1400.0, 0.0,
        0.01,   {{1.0, 1.0, 0.5}, {2.42, 0.7, 0.35}, {3.9, 0.5, 0.25}, {5.33, 0.35, 0.2}},
        0.3,    6000.0,
        0.02,   0.6};
    static const StruckModel block{
        1050.0, 0.02,   0.005, {{1.0, 1.0, 0.08}, {2.7, 0.45, 0.04}, {4.1, 0.2, 0.03}},
        0.4,    3000.0, 0.006, 0.15};
    static const StruckModel shaker{5000.0, 0.0, 0.01, {}, 1.0, 6500.0, 0.08, 0.12};
    static const StruckModel tsuzumi{
        330.0, -0.12,  0.08,  {{1.0, 1.0, 0.7}, {1.6, 0.3, 0.3}, {2.3, 0.15, 0.2}},
        0.45,  1500.0, 0.012, 0.9};
    static const StruckModel bell{
        880.0, 0.0,    0.01,  {{1.0, 1.0, 1.4}, {2.756, 0.25, 0.5}, {5.404, 0.1, 0.25}},
        0.05,  8000.0, 0.003, 1.5};
    switch (instrument) {
        case Instrument::Taiko:
            return taiko;
        case Instrument::Shime:
            return shime;
        case Instrument::Kane:
            return kane;
        case Instrument::Block:
            return block;
        case Instrument::Shaker:
            return shaker;
        case Instrument::Tsuzumi:
            return tsuzumi;
        default:
            return bell;
    }
}

void strike(const StruckModel& m, const Strike& s, const Voicing& v, Canvas& out) {
    const double hz = s.midi ? midiToHz(*s.midi) : m.defaultHz;
    // The window stretches with decay just as the partials do, while the noise burst keeps its own
    // length below, so the hit stays crisp on a long ring.
    const std::int64_t count = secondsToSamples(m.length * v.decay);
    const std::int64_t start = secondsToSamples(s.start);
    const std::int64_t fade = secondsToSamples(0.02);
    std::vector<double> phases(m.modes.size(), 0.0);
    std::vector<double> gains, steps;
    for (const Mode& mode : m.modes) {
        gains.push_back(mode.amp);
        steps.push_back(decayStep(mode.t60 * v.decay));
    }
    double noiseGain = m.noiseAmp;
    const double noiseStep = decayStep(m.noiseT60);
    double glide = m.glideDepth;
    // The glide shrinks to 1/e in each glideTime. The taiko starts at 62 * 1.55 = 96 Hz, is near
    // 74.5 Hz after 0.03 s and settles at 62 Hz.
    const double glideStep = expE(-1.0 / (m.glideTime * kSampleRate));
    Svf noiseBand;
    // Bright 0.5 leaves the model's noiseHz unchanged; 0 and 1 scale it by 0.7 and 1.3.
    noiseBand.tune(m.noiseHz * (0.7 + 0.6 * v.bright), 1.2);
    for (std::int64_t i = 0; i < count; ++i) {
        double x = 0.0;
        for (std::size_t k = 0; k < m.modes.size(); ++k) {
            x += gains[k] * fastSinTurns(phases[k]);
            gains[k] *= steps[k];
            phases[k] += hz * m.modes[k].ratio * (1.0 + glide) / kSampleRate;
        }
        // Updated after the partial loop so that every partial uses the same glide for a sample
        // and their ratios hold while the pitch moves.
        glide *= glideStep;
        // Stops drawing and filtering noise once it is inaudible; the bell's burst gets there in
        // under 4 ms.
        if (noiseGain > 1e-5) {
            noiseBand.tick(hashNoise(s.seed, i));
            x += noiseGain * noiseBand.band();
            noiseGain *= noiseStep;
        }
        out.add(start + i, v.gain * s.velocity * 0.6 * x * windowEnd(i, count, fade));
    }
}

}  // namespace

// The match is exact and case-sensitive; an empty or unknown name gives nullopt, and reporting it
// is left to the caller.
std::optional<Instrument> instrumentByName(std::string_view name) {
    for (const NamedInstrument& n : kInstruments)
        if (n.name == name) return n.instrument;
    return std::nullopt;
}

const char* instrumentNames() {
    return "koto, bass, pad, flute, taiko, shime, kane, block, shaker, tsuzumi, bell";
}

// Samples are added to out, so overlapping strikes mix. The default branch takes the drums, gong,
// block, shaker and bell.
void playStrike(Instrument instrument, const Strike& s, const Voicing& v, Canvas& out) {
    switch (instrument) {
        case Instrument::Koto:
            pluck(kKotoString, s, v, out);
            break;
        case Instrument::Bass:
            pluck(kBassString, s, v, out);
            break;
        case Instrument::Pad:
            padChordTone(s, v, out);
            break;
        case Instrument::Flute:
            fluteNote(s, v, out);
            break;
        default:
            strike(struckModel(instrument), s, v, out);
            break;
    }
}

}  // namespace kelvorn::synth
