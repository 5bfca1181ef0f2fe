// A paper sliding door on a wooden groove: the hiss of the runner and the
// paper, a low rumble from the groove's unevenness, all following how fast
// the door moves, and a wooden knock where it meets the frame.
#include <algorithm>

#include "synth/dsp_math.hpp"
#include "synth/filters.hpp"
#include "synth/kinds.hpp"
#include "synth/noise.hpp"

namespace kelvorn::synth {
namespace {

// The groove's unevenness, felt as bumps per second of travel.
constexpr double kBumpsPerSecond = 40.0;
constexpr int kRetune = 32;

// Speed over the slide (0..1 of its length): rises to 1 at `peak`, falls to 0.
double doorSpeed(double u, double peak) {
    if (u <= 0.0 || u >= 1.0) return 0.0;
    if (u < peak) return 0.5 - 0.5 * cosTurns(0.5 * u / peak);
    return 0.5 + 0.5 * cosTurns(0.5 * (u - peak) / (1.0 - peak));
}

// The door frame meeting the other door: a few damped wooden modes, the
// lowest ringing longest ("tan").
double woodKnock(double since) {
    struct Mode {
        double hz, amp, t60;
    };
    constexpr Mode kModes[] = {
        {150.0, 1.0, 0.12}, {380.0, 0.7, 0.08}, {1150.0, 0.4, 0.05}, {2400.0, 0.2, 0.03}};
    double sum = 0.0;
    for (const Mode& m : kModes) sum += m.amp * decayGain(since, m.t60) * sinTurns(m.hz * since);
    return sum;
}

// The door rebounds once, softly.
constexpr double kBounceAfter = 0.045;

}  // namespace

std::vector<double> renderSlide(const KindRequest& request) {
    Params& p = request.params;
    if (request.play == Play::Loop)
        p.failHere("a sliding door plays once; use kind music or grind to loop");
    const double length = p.requiredNumber("length", 0.05, 3.0);
    const double peak = p.number("peak", 0.1, 0.9, 0.4);
    const double brightHz = p.number("bright", 200.0, 5000.0, 1100.0);
    const double rumbleLevel = p.number("rumble", 0.0, 2.0, 0.6);
    const bool knocks = p.has("knock");
    if (!knocks && p.has("knock_gain")) p.failHere("knock_gain: given without a knock time");
    const double knockAt = p.number("knock", 0.0, 3.0, 0.0);
    const double knockGain = p.number("knock_gain", 0.0, 2.0, 0.8);
    const std::uint64_t seed = p.seed(request.name);
    p.finish();

    const double seconds = std::max(length, knocks ? knockAt + 0.3 : 0.0) + 0.05;
    const std::int64_t count = secondsToSamples(seconds);
    const std::int64_t knockSample = secondsToSamples(knockAt);
    const std::int64_t bounceSample = knockSample + secondsToSamples(kBounceAfter);
    const std::int64_t clickSamples = secondsToSamples(0.003);

    Svf hiss, groove, paper;
    groove.tune(220.0, 1.2);
    paper.tune(3200.0, 2.0);
    Svf click;
    click.tune(3000.0, 1.0);
    DcBlocker dc;
    const std::uint64_t hissSeed = deriveSeed(seed, 1), grooveSeed = deriveSeed(seed, 2),
                        bumpSeed = deriveSeed(seed, 3), clickSeed = deriveSeed(seed, 4);

    std::vector<double> out(static_cast<std::size_t>(count));
    for (std::int64_t i = 0; i < count; ++i) {
        const double t = static_cast<double>(i) / kSampleRate;
        const double v = doorSpeed(t / length, peak);
        if (i % kRetune == 0) hiss.tune(brightHz * (0.75 + 0.5 * v), 0.8);
        const double bumps = 0.75 + 0.5 * valueNoise(bumpSeed, t * kBumpsPerSecond, 0);
        const double n = hashNoise(hissSeed, i);
        hiss.tick(n);
        paper.tick(n);
        groove.tick(hashNoise(grooveSeed, i));
        double y =
            v * bumps * (v * hiss.band() + rumbleLevel * 1.5 * groove.low() + 0.25 * paper.band());

        if (knocks && i >= knockSample) {
            const double since = static_cast<double>(i - knockSample) / kSampleRate;
            double knock = woodKnock(since);
            if (i >= bounceSample) knock += 0.35 * woodKnock(since - kBounceAfter);
            click.tick(hashNoise(clickSeed, i));
            if (i < knockSample + clickSamples) knock += 0.3 * click.band();
            y += knockGain * knock;
        }
        out[static_cast<std::size_t>(i)] = dc.tick(y);
    }
    return out;
}

}  // namespace kelvorn::synth
