// The instruments music recipes can score for: plucked strings, a reed
// organ, a breathy flute, drums, a small gong, wood and a bell.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "synth/signal.hpp"

namespace kelvorn::synth {

enum class Instrument {
    Koto,     // plucked silk-like string with a bright pick attack
    Bass,     // the same string family, long and low, for accompaniment
    Pad,      // soft sustained reed chords
    Flute,    // breathy bamboo flute with delayed vibrato
    Taiko,    // big barrel drum
    Shime,    // small tight drum
    Kane,     // small hand gong
    Block,    // wooden clappers
    Shaker,   // seed shaker
    Tsuzumi,  // hourglass drum, the round "pon"
    Bell,     // small bright bar bell for sparkles
};

std::optional<Instrument> instrumentByName(std::string_view name);
// "koto, bass, ..." for error messages.
const char* instrumentNames();

// How one part plays its instrument.
struct Voicing {
    double gain = 1.0;
    double bright = 0.5;  // 0 dull .. 1 bright
    double decay = 1.0;   // scales how long strings, drums and bells ring
};

struct Strike {
    double start = 0.0;          // seconds
    double length = 0.0;         // written length in seconds (sustained instruments hold it)
    std::optional<double> midi;  // none: the instrument's own pitch
    double velocity = 1.0;
    bool scoop = false;
    std::uint64_t seed = 0;
};

void playStrike(Instrument instrument, const Strike& strike, const Voicing& voicing, Canvas& out);

}  // namespace kelvorn::synth
