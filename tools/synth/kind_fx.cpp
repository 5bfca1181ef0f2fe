// Effects built from layers, each a tone or a filtered noise with its own
// envelope, optionally repeated (rattles, crackles, rising blips):
//
//     layer = tone at=0 len=0.08 freq=1500 to=900 wave=tri decay=0.05
//     layer = noise len=0.02 filter=band cut=3000 q=3 repeat=12 every=0.03 jitter=0.5
#include <algorithm>
#include <cmath>

#include "synth/dsp_math.hpp"
#include "synth/filters.hpp"
#include "synth/kinds.hpp"
#include "synth/noise.hpp"
#include "synth/text_util.hpp"

namespace kelvorn::synth {
namespace {

// Samples between filter retunings. Each retuning costs an exp2 and a tangent, so a sweep moves in
// small steps instead of on every sample.
constexpr int kRetune = 16;

enum class Wave { Sine, Triangle, Square, Bell };
enum class Filter { Band, Low, High };

// One parsed layer line. Tones use the fields from freq to wave, noises use filter to q, and the
// rest apply to both.
struct Layer {
    bool tone = true;
    // Seconds, except gain. decay is the time to fall by 60 dB, not the length.
    double at = 0.0, len = 0.1, attack = 0.002, decay = 0.1, gain = 1.0;
    // freq, to and vibratoRate are in Hz, glide is in seconds, and vibrato is the swing in
    // semitones to each side.
    double freq = 440.0, to = 440.0, glide = 0.1, vibrato = 0.0, vibratoRate = 6.0;
    Wave wave = Wave::Sine;
    Filter filter = Filter::Band;
    double cut = 2000.0, cutTo = 2000.0, q = 1.0;
    int repeat = 1;
    // every is in seconds, jitter is a fraction of every and scatter a fraction of the gain. fall
    // and rise are factors applied again after each repeat.
    double every = 0.05, jitter = 0.0, fall = 1.0, rise = 1.0, scatter = 0.0;
};

Layer readLayer(const Entry& entry, Params& recipe) {
    const auto words = splitWords(entry.value);
    // The emptiness test has to come first, because front() on an empty list is undefined.
    if (words.empty() || (words.front() != "tone" && words.front() != "noise"))
        recipe.fail(entry.line, "layer: starts with 'tone' or 'noise'");
    Params o = Params::ofOptions({words.begin() + 1, words.end()}, entry, recipe.file(),
                                 recipe.context() + " layer");
    Layer l;
    l.tone = words.front() == "tone";
    l.at = o.number("at", 0.0, 10.0, 0.0);
    l.len = o.requiredNumber("len", 0.001, 10.0);
    // The default shrinks with len so that it stays inside the allowed range: a 0.001 s layer gets
    // a 0.001 s attack.
    l.attack = o.number("attack", 0.0, l.len, std::min(0.002, l.len));
    // Defaults to the length, so a plain layer has faded by roughly 60 dB when it ends.
    l.decay = o.number("decay", 0.001, 20.0, l.len);
    l.gain = o.number("gain", 0.0, 4.0, 1.0);
    if (l.tone) {
        l.freq = o.requiredNumber("freq", 20.0, 9000.0);
        // Without 'to' the target equals freq, the octave distance becomes 0 and the pitch stays
        // put.
        l.to = o.number("to", 20.0, 9000.0, l.freq);
        l.glide = o.number("glide", 0.001, 10.0, l.len);
        l.vibrato = o.number("vibrato", 0.0, 12.0, 0.0);
        l.vibratoRate = o.number("vrate", 0.1, 40.0, 6.0);
        const std::string wave = o.choice("wave", {"sine", "tri", "square", "bell"}, "sine");
        l.wave = wave == "sine"     ? Wave::Sine
                 : wave == "tri"    ? Wave::Triangle
                 : wave == "square" ? Wave::Square
                                    : Wave::Bell;
    } else {
        const std::string filter = o.choice("filter", {"band", "low", "high"}, "band");
        l.filter = filter == "band" ? Filter::Band : filter == "low" ? Filter::Low : Filter::High;
        l.cut = o.requiredNumber("cut", 20.0, 9500.0);
        l.cutTo = o.number("cut_to", 20.0, 9500.0, l.cut);
        l.q = o.number("q", 0.1, 30.0, 1.0);
    }
    l.repeat = o.integer("repeat", 1, 400, 1);
    l.every = o.number("every", 0.001, 5.0, 0.05);
    l.jitter = o.number("jitter", 0.0, 1.0, 0.0);
    l.fall = o.number("fall", 0.0, 2.0, 1.0);
    l.rise = o.number("rise", 0.25, 4.0, 1.0);
    l.scatter = o.number("scatter", 0.0, 1.0, 0.0);
    o.finish();
    return l;
}

// Band-limited shapes: partials stop below the Nyquist frequency.
double waveAt(Wave wave, double phase, double hz) {
    if (wave == Wave::Sine) return fastSinTurns(phase);
    // The ratios 2.756 and 5.404 aren't whole numbers, so phase must come in unwrapped. Dropping
    // whole turns from it would make these partials jump.
    if (wave == Wave::Bell)
        return fastSinTurns(phase) + 0.3 * fastSinTurns(phase * 2.756) +
               0.12 * fastSinTurns(phase * 5.404);
    const bool square = wave == Wave::Square;
    double sum = 0.0;
    // Only odd harmonics are summed. A higher pitch keeps fewer of them, and one at or above 0.45
    // of the sample rate keeps none and gives silence.
    for (int n = 1; n <= 15 && n * hz < 0.45 * kSampleRate; n += 2) {
        // The square uses 1, 1/3, 1/5; the triangle uses 1, -1/9, 1/25 with alternating signs. The
        // integer division n / 2 counts the harmonics to pick the sign.
        const double amp = square ? 1.0 / n : ((n / 2) % 2 == 0 ? 1.0 : -1.0) / (n * n);
        sum += amp * fastSinTurns(phase * n);
    }
    return square ? 0.9 * sum : 0.81 * sum;  // both peak near full scale
}

// Renders a single repeat and adds it to out at offset. freqScale moves a tone's pitch or a
// noise's cut-off, but leaves the times and the vibrato rate alone.
void renderLayer(const Layer& l, std::uint64_t seed, std::int64_t offset, double gain,
                 double freqScale, Canvas& out) {
    const std::int64_t count = secondsToSamples(l.len);
    // Limited to count so that a layer shorter than 3 ms still begins its closing ramp from full
    // level.
    const std::int64_t fade = std::min<std::int64_t>(secondsToSamples(0.003), count);
    Svf filter;
    double phase = 0.0;
    // Sweeps are linear in octaves, so they sound even. Halfway from 1500 to 900 Hz the pitch is
    // 1162 Hz, the geometric mean, not 1200.
    const double pitchOctaves = log2(l.to / l.freq);
    const double cutOctaves = log2(l.cutTo / l.cut);
    const double step = decayStep(l.decay);
    double decay = 1.0;
    for (std::int64_t i = 0; i < count; ++i) {
        const double t = static_cast<double>(i) / kSampleRate;
        // The glide runs from the layer's start, attack included, and stays at its target once
        // done.
        const double glideDone = std::min(t / l.glide, 1.0);
        double env = decay;
        if (t < l.attack) {
            // decay is left at 1 during the attack, so the fall begins from full level with no
            // step. With attack 0 this branch is never entered and nothing is divided by zero.
            env = t / l.attack;
        } else {
            decay *= step;
        }
        if (count - i < fade) env *= static_cast<double>(count - i) / static_cast<double>(fade);
        double x = 0.0;
        if (l.tone) {
            double octaves = glideDone * pitchOctaves;
            if (l.vibrato > 0.0) octaves += l.vibrato / 12.0 * fastSinTurns(l.vibratoRate * t);
            // A steady tone skips exp2, which would otherwise run for every sample.
            const double hz = freqScale * l.freq * (octaves == 0.0 ? 1.0 : exp2(octaves));
            x = waveAt(l.wave, phase, hz);
            phase += hz / kSampleRate;
        } else {
            // True at i = 0 too, which matters: an Svf that was never tuned has zero coefficients
            // and doesn't filter.
            if (i % kRetune == 0) {
                const double cut = freqScale * l.cut * exp2(glideDone * cutOctaves);
                filter.tune(cut, l.q);
            }
            filter.tick(hashNoise(seed, i));
            x = l.filter == Filter::Band  ? filter.band()
                : l.filter == Filter::Low ? filter.low()
                                          : filter.high();
        }
        out.add(offset + i, gain * env * x);
    }
}

}  // namespace

// Reads the recipe's own keys first, then parses the layers and mixes every repeat into one
// canvas. The seed comes from the recipe, so the same input gives the same sound.
std::vector<double> renderFx(const KindRequest& request) {
    Params& p = request.params;
    if (request.play == Play::Loop)
        p.failHere("fx sounds play once; use kind music or grind to loop");
    const std::uint64_t seed = p.seed(request.name);
    const std::vector<Entry> layerEntries = p.all("layer");
    p.finish();
    std::vector<Layer> layers;
    for (const Entry& e : layerEntries) layers.push_back(readLayer(e, p));
    if (layers.empty()) p.failHere("needs at least one 'layer'");

    double seconds = 0.0;
    for (const Layer& l : layers)
        seconds = std::max(seconds, l.at + (l.repeat - 1) * l.every * (1.0 + l.jitter) + l.len);
    Canvas canvas(secondsToSamples(seconds) + 1, false);
    // One generator serves all layers, drawing twice per repeat even when jitter and scatter are
    // 0. Changing those values therefore leaves the other random choices alone, while changing a
    // repeat count or the layer order shifts all later ones.
    Prng rng(deriveSeed(seed, 1));
    std::uint64_t instance = 0;
    for (const Layer& l : layers) {
        double gain = l.gain, freqScale = 1.0;
        for (int r = 0; r < l.repeat; ++r) {
            const double start = l.at + r * l.every + l.jitter * l.every * rng.uniform();
            const double g = gain * (1.0 - l.scatter * rng.uniform());
            // instance keeps counting across layers, so each repeat gets its own noise seed.
            // Starting at 10 keeps these apart from index 1, used for rng.
            renderLayer(l, deriveSeed(seed, 10 + instance++), secondsToSamples(start), g, freqScale,
                        canvas);
            // Both factors compound. With fall 0.5 the gains go 1, 0.5, 0.25; with rise 1.5 a 400
            // Hz tone goes 400, 600, 900. Scatter only affected g, so it doesn't build up.
            gain *= l.fall;
            freqScale *= l.rise;
        }
    }
    std::vector<double> samples = canvas.take();
    // The blocker is linear, so one pass over the mix does the same as one per layer.
    DcBlocker dc;
    processInPlace(samples, false, [&](double s) { return dc.tick(s); });
    return samples;
}

}  // namespace kelvorn::synth
