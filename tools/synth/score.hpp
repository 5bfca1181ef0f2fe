// Scores as written in music recipes.
//
// Tokens, separated by spaces, each lasting one step unless ":n" says n:
//     D5  F#4  Bb3        a note (octave 4 holds middle C)
//     D3+A3+D4            notes struck together
//     x  X                an unpitched hit, X accented (drums)
//     .   .:4             rest
//     |                   bar line: the bar before it must be exactly full
// Suffixes after a note: ":n" length, "!" accent, "?" soft, "~" scoop up
// into the note from a whole tone below (the pressed-string ornament).
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace kelvorn::synth {

struct ScoreNote {
    int step = 0;                 // start, in steps from the start of the score
    int steps = 1;                // written length
    std::vector<double> pitches;  // MIDI note numbers; empty for a hit
    double velocity = 0.0;        // 0..1
    bool scoop = false;
};

struct Score {
    std::vector<ScoreNote> notes;
    int steps = 0;  // length including trailing rests
};

// Errors name `file`, `line` and `context`; a bar check also names the bar.
Score parseScore(std::string_view text, int stepsPerBar, const std::string& file, int line,
                 const std::string& context);

}  // namespace kelvorn::synth
