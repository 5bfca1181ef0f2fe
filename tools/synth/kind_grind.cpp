// Two millstones turning over grain: a low stone rumble, the dry scrape of
// the faces, grains cracking, and a dull knock once a turn where the runner
// stone sits a little high. Everything swells with the turn of the handle,
// so the speed of the mill is heard as the rhythm of the sound.
#include <cmath>

#include "synth/dsp_math.hpp"
#include "synth/filters.hpp"
#include "synth/kinds.hpp"
#include "synth/noise.hpp"

namespace kelvorn::synth {
namespace {

// How often the grain feed thickens and thins, per second.
constexpr double kGrainWander = 9.0;

// Both ramps are linear and multiply where they overlap: with 0.6 s each over 1 s, the middle
// reaches only 0.83 * 0.83 = 0.69. The tests for zero avoid a division by zero and leave that end
// at full level.
double onceEnvelope(std::int64_t i, std::int64_t count, double attack, double release) {
    const double t = static_cast<double>(i) / kSampleRate;
    const double left = static_cast<double>(count - i) / kSampleRate;
    double env = 1.0;
    if (attack > 0.0 && t < attack) env *= t / attack;
    if (release > 0.0 && left < release) env *= left / release;
    return env;
}

}  // namespace

// Sums four noise or impulse sources through resonant filters, sample by sample. Noise is
// addressed by sample index and the turning by time, so a second pass over the same range gets
// identical input, which the loop case depends on.
std::vector<double> renderGrind(const KindRequest& request) {
    Params& p = request.params;
    const bool loops = request.play == Play::Loop;
    const double turns = p.requiredNumber("turns", 0.0, 6.0);
    const double length = p.requiredNumber("length", 0.02, 20.0);
    const double rumbleHz = p.number("rumble", 40.0, 400.0, 120.0);
    const double weight = p.number("weight", 0.0, 2.0, 1.0);
    const double scrapeHz = p.number("scrape", 300.0, 5000.0, 1100.0);
    const double grit = p.number("grit", 0.0, 1.0, 0.5);
    const double knock = p.number("knock", 0.0, 1.0, 0.3);
    if (loops && (p.has("attack") || p.has("release")))
        p.failHere("attack, release: a loop plays at full level from end to start");
    const double attack = p.number("attack", 0.0, 1.0, 0.004);
    const double release = p.number("release", 0.0, 2.0, 0.03);
    const std::uint64_t seed = p.seed(request.name);
    p.finish();
    // A loop must end at the same point of the turn where it began. 1.5 turns per second for 2 s
    // gives 3 and passes; for 3 s it gives 4.5 and fails. The tolerance absorbs rounding in the
    // product, and a still mill can't loop.
    const double wholeTurns = turns * length;
    if (loops && (wholeTurns < 1.0 || std::fabs(wholeTurns - std::round(wholeTurns)) > 1e-9))
        p.failHere("turns x length must be a whole number of turns for a loop, got " +
                   std::to_string(wholeTurns));

    const std::int64_t count = secondsToSamples(length);
    // Rounded to a whole number: 2 s gives 18 knots, while 0.02 s would give 0 and is raised to 1.
    const auto grainKnots =
        std::max<std::int64_t>(1, static_cast<std::int64_t>(length * kGrainWander + 0.5));
    // Stops rising at 3 turns per second, but turns itself keeps raising the crack rate and the
    // rhythm beyond that.
    const double speed = std::min(turns, 3.0) / 3.0;  // 0 still .. 1 as fast as a hand turns

    Svf rumbleLow, rumbleBody, scrape, crackA, crackB, knockBody;
    rumbleLow.tune(rumbleHz * (0.85 + 0.4 * speed), 0.8);
    rumbleBody.tune(rumbleHz * 1.9, 3.0);
    scrape.tune(scrapeHz * (0.85 + 0.35 * speed), 0.9);
    crackA.tune(2600.0, 5.0);
    crackB.tune(4300.0, 6.0);
    knockBody.tune(85.0, 8.0);
    DcBlocker dc;
    // Separate seeds keep the sources unrelated; sharing one would make rumble, scrape and cracks
    // move together.
    const std::uint64_t rumbleSeed = deriveSeed(seed, 1), scrapeSeed = deriveSeed(seed, 2),
                        crackSeed = deriveSeed(seed, 3), grainSeed = deriveSeed(seed, 4);
    // The average chance of a crack per sample. Grit 0.5 at 1 turn per second means 52.5 a second,
    // before press and grain vary it.
    const double cracksPerSample = grit * (25.0 + 80.0 * turns) / kSampleRate;

    std::vector<double> out(static_cast<std::size_t>(count));
    // A loop is run twice and only the second lap is stored. The first brings the filters and the
    // DC blocker to the state they have at the end, so the seam doesn't click. A single play skips
    // it and starts from silence.
    for (int lap = loops ? 0 : 1; lap < 2; ++lap) {
        for (std::int64_t i = 0; i < count; ++i) {
            const double t = static_cast<double>(i) / kSampleRate;
            double press = 1.0;
            bool knockNow = false;
            if (turns > 0.0) {
                // Rises from 0 at the start of a turn to 1 at half a turn. Squaring it narrows the
                // swell: a quarter turn gives a press of 0.7, not 0.8.
                const double bump = 0.5 - 0.5 * cosTurns(turns * t);
                press = 0.6 + 0.4 * bump * bump;
                const std::int64_t before = (i + count - 1) % count;
                knockNow = std::floor(turns * t) !=
                           std::floor(turns * static_cast<double>(before) / kSampleRate);
                // A short single play may not complete a turn: 2 turns per second for 0.3 s stops
                // at 0.6, so its only knock comes from here.
                if (!loops && i == 0) knockNow = true;
            }
            const double grain =
                0.6 + 0.8 * valueNoise(grainSeed, static_cast<double>(i) * grainKnots / count,
                                       grainKnots);

            rumbleLow.tick(hashNoise(rumbleSeed, i));
            rumbleBody.tick(rumbleLow.low());
            scrape.tick(hashNoise(scrapeSeed, i));
            // Maps the noise from -1..1 to 0..1 so it can be compared with a probability.
            const double chance = 0.5 + 0.5 * hashNoise(crackSeed, i);
            double crack = 0.0;
            if (chance < cracksPerSample * press * grain)
                crack = hashNoise(deriveSeed(crackSeed, 1), i) > 0.0 ? 1.0 : -1.0;
            crackA.tick(crack);
            crackB.tick(crack * 0.7);
            // A one-sample impulse; the narrow 85 Hz filter turns it into a thud that rings for
            // about 0.2 s.
            knockBody.tick(knockNow ? 1.0 : 0.0);

            const double rumble = weight * (2.2 * rumbleLow.low() + 0.8 * rumbleBody.band());
            // press scales rumble and scrape here. Cracks already had it in their probability, and
            // knocks keep a constant strength.
            const double y = press * (0.9 * rumble + (0.3 + 0.4 * speed) * grain * scrape.band()) +
                             1.6 * (crackA.band() + crackB.band()) + 6.0 * knock * knockBody.band();
            // Clipping comes first because it can create an offset of its own, which the blocker
            // then removes. For y = 1 the clip turns 1.3 into 0.88.
            const double shaped = dc.tick(softClip(1.3 * y));
            if (lap == 1)
                out[static_cast<std::size_t>(i)] =
                    loops ? shaped : shaped * onceEnvelope(i, count, attack, release);
        }
    }
    return out;
}

}  // namespace kelvorn::synth
