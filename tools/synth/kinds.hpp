// The kinds of sound a recipe can ask for. Each reads its own keys from the
// recipe and returns samples at kSampleRate, before normalisation.
//
//   music  scored parts for the instruments: the music loops and jingles
//   grind  two stones turning over grain, at a given speed
//   slide  a paper sliding door running in its wooden groove
//   voice  a babbled phrase through a formant voice
//   fx     layers of tones and filtered noise for clicks, ticks and pops
#pragma once

#include <string>
#include <vector>

#include "synth/catalogue.hpp"
#include "synth/params.hpp"

namespace kelvorn::synth {

struct KindRequest {
    Params& params;
    Play play;
    const std::string& name;  // the catalogue name, the default seed
};

std::vector<double> renderMusic(const KindRequest& request);
std::vector<double> renderGrind(const KindRequest& request);
std::vector<double> renderSlide(const KindRequest& request);
std::vector<double> renderVoice(const KindRequest& request);
std::vector<double> renderFx(const KindRequest& request);

}  // namespace kelvorn::synth
