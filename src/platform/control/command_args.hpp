// The words of a driver command and its numbers, read within the bounds the
// protocol allows: a number that does not parse, or that lies outside them,
// is an error that names it, never a wrapped or endless value.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace kelvorn::control {

// A malformed or out-of-range argument; the message says which and why.
struct BadArgument : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// One command runs at most this many frames (about 5 days of play at 24 a
// second), so a typo cannot hang a test run.
inline constexpr long kMaxFramesPerCommand = 10'000'000;
// Pointer IDs of a touch screen are small; larger ones are typos.
inline constexpr long kMaxPointerId = 99;
// Touches far outside any screen are typos too (design units).
inline constexpr double kMaxCoordinate = 100'000;

std::vector<std::string> splitWords(std::string_view line);

// A whole number from `least` to `most`; `what` names it in the message.
long wholeArgument(const std::string& text, const char* what, long least, long most);
// A finite real number from `least` to `most`.
double realArgument(const std::string& text, const char* what, double least, double most);

// `frames N`: 0 to kMaxFramesPerCommand.
long frameCount(const std::string& text);
// `seconds S`: a finite S from 0.
double secondsArgument(const std::string& text);
// The whole number of frames nearest to `seconds`, within the bound of `frames`.
long framesInSeconds(double seconds, long framesPerSecond);

}  // namespace kelvorn::control
