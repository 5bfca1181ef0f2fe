// Elementary functions built only from IEEE-754 +, -, *, / and exact
// scaling, so the rendered bytes do not depend on which C library (and
// which last-bit rounding of its sin or exp) the tool happens to run on.
#pragma once

namespace kelvorn::synth {

constexpr double kPi = 3.14159265358979323846;

// sin(2 * pi * turns): phases are kept in turns because oscillators
// accumulate them that way and the range reduction is then exact.
double sinTurns(double turns);
double cosTurns(double turns);
// The same from a table with linear interpolation (error below 2e-6): for
// oscillators that run for many samples.
double fastSinTurns(double turns);

// tan(pi * x) for 0 <= x < 0.5: the filters pre-warp their cut-off with it.
double tanPi(double x);

double exp2(double x);
double expE(double x);
// For x > 0.
double log2(double x);

// Frequency of a MIDI note number (69 = A4 = 440 Hz), fractional allowed.
double midiToHz(double note);

// Gain after `seconds` of an exponential decay that loses 60 dB in `t60`.
double decayGain(double seconds, double t60);

// Per-sample factor of an exponential decay that loses 60 dB in `t60`:
// multiplying by it each sample gives decayGain without calling it.
double decayStep(double t60);

// A smooth, cheap soft clip used where a signal may exceed full scale.
double softClip(double x);

}  // namespace kelvorn::synth
