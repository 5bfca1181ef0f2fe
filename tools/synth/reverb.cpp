/*
 * Sends each sample through four combs in parallel, averages them and passes the result through
 * two all-passes in series. Each stage is a ring buffer whose state carries over from one tick to
 * the next, so samples must be fed in order.
 */
#include "synth/reverb.hpp"

namespace kelvorn::synth {
namespace {

// Mutually prime lengths (samples at 22050 Hz) so the echoes do not pile up
// on one pitch.
constexpr std::array<std::size_t, 4> kCombLengths = {557, 617, 683, 751};
constexpr std::array<std::size_t, 2> kAllPassLengths = {223, 173};

}  // namespace

// Sizes 0 to 1 give a feedback of 0.7 to 0.96, below 1 so that echoes die away. The room used
// below, 0.6 and 0.45, gets feedback 0.856 and damping 0.47.
Reverb::Reverb(double size, double damp) : feedback_(0.7 + 0.26 * size), damp_(0.2 + 0.6 * damp) {
    for (std::size_t i = 0; i < combs_.size(); ++i) combs_[i].line.assign(kCombLengths[i], 0.0);
    for (std::size_t i = 0; i < allPasses_.size(); ++i)
        allPasses_[i].line.assign(kAllPassLengths[i], 0.0);
}

double Reverb::tick(double in) {
    double sum = 0.0;
    for (Comb& c : combs_) {
        const double out = c.line[c.pos];
        // Each trip round the line is smoothed again, so high frequencies fade sooner than low
        // ones.
        c.filtered = out * (1.0 - damp_) + c.filtered * damp_;
        // Overwrites the slot just read, which makes the delay equal to the line length: 557
        // samples is about 25 ms.
        c.line[c.pos] = in + c.filtered * feedback_;
        c.pos = (c.pos + 1) % c.line.size();
        sum += out;
    }
    double x = sum * 0.25;
    for (AllPass& a : allPasses_) {
        const double delayed = a.line[a.pos];
        const double out = delayed - 0.5 * x;
        a.line[a.pos] = x + 0.5 * delayed;
        a.pos = (a.pos + 1) % a.line.size();
        x = out;
    }
    return x;
}

void applyReverb(std::vector<double>& samples, double wet, bool loops) {
    // A wet of zero or less leaves the samples exactly as they were.
    if (wet <= 0.0 || samples.empty()) return;
    Reverb room(0.6, 0.45);
    if (loops)
        for (const double s : samples) room.tick(s);
    // A wet of 0.4 mixes 0.8 of the dry sound with 0.4 of the room. The buffer keeps its length,
    // so echoes past its end are heard only if the caller left silence there.
    for (double& s : samples) s = s * (1.0 - 0.5 * wet) + wet * room.tick(s);
}

}  // namespace kelvorn::synth
