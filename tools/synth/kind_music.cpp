/*
 * Turns a recipe's scored parts into one buffer of samples. Each part entry passes through
 * readPart, which splits it into an instrument with its options and a score; renderMusic then
 * finds the longest score, sizes the canvas from it, strikes the notes onto that canvas and runs
 * the mix through filters and reverb. The parts share one generator for timing and loudness and
 * one counter for strike seeds, so adding a note changes the small variations of those played
 * after it. The loop flag goes to the canvas, the filter pass and the reverb alike.
 */
#include <algorithm>
#include <numeric>

#include "synth/filters.hpp"
#include "synth/instruments.hpp"
#include "synth/kinds.hpp"
#include "synth/noise.hpp"
#include "synth/reverb.hpp"
#include "synth/score.hpp"
#include "synth/text_util.hpp"

namespace kelvorn::synth {
namespace {

struct Part {
    Instrument instrument;
    Voicing voicing;
    int transpose = 0;
    Score score;
    // Kept so that the loop-length check, which runs after all parts are read, can still point at
    // the right recipe line.
    int line = 0;
};

Part readPart(const Entry& entry, int stepsPerBar, Params& params) {
    // The first colon ends the options, so any later colon belongs to the score.
    const auto colon = entry.value.find(':');
    if (colon == std::string::npos)
        params.fail(entry.line, "part: expected 'instrument [options] : score'");
    const auto head = splitWords(std::string_view(entry.value).substr(0, colon));
    if (head.empty()) params.fail(entry.line, "part: the instrument is missing before ':'");
    const auto instrument = instrumentByName(head.front());
    if (!instrument)
        params.fail(entry.line, "part: unknown instrument '" + std::string(head.front()) +
                                    "' (known: " + instrumentNames() + ")");
    const std::string context = params.context() + " part";
    Params options =
        Params::ofOptions({head.begin() + 1, head.end()}, entry, params.file(), context);
    Part part{*instrument, {}, 0, {}, entry.line};
    part.voicing.gain = options.number("gain", 0.0, 4.0, 1.0);
    part.voicing.bright = options.number("bright", 0.0, 1.0, 0.5);
    part.voicing.decay = options.number("decay", 0.1, 4.0, 1.0);
    part.transpose = options.integer("transpose", -36, 36, 0);
    options.finish();
    part.score = parseScore(std::string_view(entry.value).substr(colon + 1), stepsPerBar,
                            params.file(), entry.line, context);
    return part;
}

}  // namespace

std::vector<double> renderMusic(const KindRequest& request) {
    Params& p = request.params;
    const bool loops = request.play == Play::Loop;
    const double tempo = p.requiredNumber("tempo", 30.0, 300.0);
    const double stepBeats = p.number("step", 0.0625, 4.0, 0.5);
    const int bar = p.integer("bar", 1, 64, 8);
    const double swing = p.number("swing", 0.0, 0.4, 0.0);
    const double wet = p.number("reverb", 0.0, 1.0, 0.2);
    const double humanize = p.number("humanize", 0.0, 0.03, 0.004);
    if (loops && p.has("tail"))
        p.failHere("tail: a loop has no tail, its end rings into its start");
    const double tail = p.number("tail", 0.0, 6.0, 1.5);
    const std::uint64_t seed = p.seed(request.name);
    const std::vector<Entry> partEntries = p.all("part");
    // A misspelt key is reported before whatever it would make go wrong.
    p.finish();
    std::vector<Part> parts;
    for (const Entry& e : partEntries) parts.push_back(readPart(e, bar, p));
    if (parts.empty()) p.failHere("needs at least one 'part'");

    int steps = 0;
    for (const Part& part : parts) steps = std::max(steps, part.score.steps);
    // Shorter parts repeat to fill the loop, so each must fit a whole number of times: beside a
    // 32-step part, 8 steps play four times, while 12 are refused.
    if (loops)
        for (const Part& part : parts)
            if (steps % part.score.steps != 0)
                p.fail(part.line, "part: lasts " + std::to_string(part.score.steps) +
                                      " steps, which does not divide the loop's " +
                                      std::to_string(steps));

    // At tempo 120 with a step of 0.5 beats, a step lasts 0.25 s, so 32 steps take 8 s before any
    // tail.
    const double stepSeconds = stepBeats * 60.0 / tempo;
    const double seconds = steps * stepSeconds + (loops ? 0.0 : tail);
    Canvas canvas(secondsToSamples(seconds), loops);
    // Salt 1 belongs to the timing; strike seeds start at salt 100, which keeps the two apart.
    Prng feel(deriveSeed(seed, 1));
    std::uint64_t strikeCount = 0;
    for (const Part& part : parts) {
        const int repeats = loops ? steps / part.score.steps : 1;
        for (int r = 0; r < repeats; ++r) {
            for (const ScoreNote& note : part.score.notes) {
                const int at = r * part.score.steps + note.step;
                Strike strike;
                // Swing delays odd steps counted from the start of the piece, not of the repeat: a
                // 3-step part's first note falls on step 3 the second time and is swung. The
                // humanize term is never negative, so notes come late, not early.
                strike.start = at * stepSeconds + (at % 2 == 1 ? swing * stepSeconds : 0.0) +
                               humanize * feel.uniform();
                strike.length = note.steps * stepSeconds;
                strike.velocity = note.velocity * (1.0 - 0.1 * feel.uniform());
                strike.scoop = note.scoop;
                // An unpitched note is struck once and leaves midi at its default. A chord is
                // struck once per pitch, sharing start and velocity but with a fresh seed for
                // each.
                if (note.pitches.empty()) {
                    strike.seed = deriveSeed(seed, 100 + strikeCount++);
                    playStrike(part.instrument, strike, part.voicing, canvas);
                }
                for (const double pitch : note.pitches) {
                    strike.midi = pitch + part.transpose;
                    strike.seed = deriveSeed(seed, 100 + strikeCount++);
                    playStrike(part.instrument, strike, part.voicing, canvas);
                }
            }
        }
    }

    std::vector<double> samples = canvas.take();
    OnePoleLow air;
    air.tune(7500.0);
    DcBlocker dc;
    processInPlace(samples, loops, [&](double s) { return dc.tick(air.tick(s)); });
    applyReverb(samples, wet, loops);
    return samples;
}

}  // namespace kelvorn::synth
