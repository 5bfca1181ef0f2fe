// The words of a driver command and its numbers, read within the bounds the
// protocol allows: a number that does not parse, or that lies outside them,
// is an error that names it, never a wrapped or endless value.
#pragma once

#include <cstddef>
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

// Web views are made once per ad slot, links are a page's few; larger
// numbers are typos.
inline constexpr long kMaxWebViewNumber = 9'999;
inline constexpr long kMaxLinkNumber = 99'999;
inline constexpr std::size_t kMaxWebViewName = 64;
// Waiting for the network is real time; a test run must not hang on it.
inline constexpr double kMaxNetworkWaitSeconds = 600;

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

// A web view as a command names it: by its number, or by its name (letters,
// digits and "._-", at most kMaxWebViewName of them).
struct WebViewName {
    long number = -1;  // -1 when named
    std::string name;
};
WebViewName webViewArgument(const std::string& text);
// A link of a page: 0 to kMaxLinkNumber.
long linkNumber(const std::string& text);
// `wait-network S`: 0 to kMaxNetworkWaitSeconds.
double networkWaitSeconds(const std::string& text);

}  // namespace kelvorn::control
