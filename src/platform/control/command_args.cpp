/*
 * Reads the words of a driver command into numbers and names, and throws BadArgument when one does
 * not fit. wholeArgument and realArgument do the parsing and range checks; the readers for one
 * kind of argument mainly supply their name and bounds. Seconds are checked in two steps:
 * secondsArgument admits a finite length from 0, and framesInSeconds applies the frame limit once
 * the rate is known.
 */
#include "platform/control/command_args.hpp"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <limits>
#include <sstream>

namespace kelvorn::control {

namespace {

std::string quoted(const std::string& text) {
    return "\"" + text + "\"";
}

// The bounds as the script would write them: 10000000, not 1e+07.
template <class Number>
std::string bound(Number n) {
    std::ostringstream out;
    // The default of six digits would turn a double of 10000000 into an exponent.
    out.precision(15);
    out << n;
    return out.str();
}

// Returns the error for the caller to throw; `below` picks which bound the message cites.
template <class Number>
BadArgument outOfRange(const char* what, Number least, Number most, bool below) {
    if (below && least == 0) return BadArgument(std::string(what) + " must not be negative");
    return BadArgument(std::string(what) + (below ? " must be at least " + bound(least)
                                                  : " must be at most " + bound(most)));
}

}  // namespace

std::vector<std::string> splitWords(std::string_view line) {
    std::istringstream in{std::string(line)};
    std::vector<std::string> words;
    for (std::string w; in >> w;) words.push_back(w);
    return words;
}

long wholeArgument(const std::string& text, const char* what, long least, long most) {
    long value = 0;
    const char* const end = text.data() + text.size();
    const auto [stop, ec] = std::from_chars(text.data(), end, value);
    // On overflow from_chars leaves `value` at 0 but still consumes the digits, so the sign alone
    // tells which bound was passed: 99999999999999999999 frames "must be at most 10000000".
    if (ec == std::errc::result_out_of_range && stop == end) {
        throw outOfRange(what, least, most, text.front() == '-');
    }
    // Empty text fails with an error code, while "12x" parses as 12 but stops before the x.
    if (ec != std::errc() || stop != end) {
        throw BadArgument(std::string("bad ") + what + " " + quoted(text) + " (a whole number)");
    }
    if (value < least || value > most) throw outOfRange(what, least, most, value < least);
    return value;
}

double realArgument(const std::string& text, const char* what, double least, double most) {
    double value = 0;
    const char* const end = text.data() + text.size();
    const auto [stop, ec] = std::from_chars(text.data(), end, value);
    // from_chars also reads "inf" and "nan", and a NaN would slip through both comparisons below.
    if (ec != std::errc() || stop != end || !std::isfinite(value)) {
        throw BadArgument(std::string("bad ") + what + " " + quoted(text));
    }
    if (value < least || value > most) throw outOfRange(what, least, most, value < least);
    return value;
}

long frameCount(const std::string& text) {
    return wholeArgument(text, "frame count", 0, kMaxFramesPerCommand);
}

double secondsArgument(const std::string& text) {
    return realArgument(text, "seconds", 0, std::numeric_limits<double>::infinity());
}

long framesInSeconds(double seconds, long framesPerSecond) {
    // 2.5 seconds at 24 frames a second are 60 frames; 0.02 seconds round to 0.
    const double frames = std::round(seconds * framesPerSecond);
    // Tested before the cast, which is undefined for a double that long cannot hold; the negated
    // form also stops a NaN.
    if (!(frames <= kMaxFramesPerCommand)) {
        throw BadArgument("seconds " + bound(seconds) + " are more than " +
                          bound(kMaxFramesPerCommand) + " frames");
    }
    return static_cast<long>(frames);
}

WebViewName webViewArgument(const std::string& text) {
    // All digits is a number; "300x250_disp_ver2" is a name.
    if (!text.empty() && std::all_of(text.begin(), text.end(),
                                     [](unsigned char c) { return std::isdigit(c) != 0; })) {
        // Digits that exceed the bound are an error here; they are not retried as a name.
        return {wholeArgument(text, "web view number", 0, kMaxWebViewNumber), {}};
    }
    const bool nameLike = !text.empty() && text.size() <= kMaxWebViewName &&
                          std::all_of(text.begin(), text.end(), [](unsigned char c) {
                              return std::isalnum(c) != 0 || c == '_' || c == '-' || c == '.';
                          });
    if (!nameLike) {
        // The quoted text is cut so that a huge word does not flood the message.
        throw BadArgument("bad web view " + quoted(text.substr(0, kMaxWebViewName)) +
                          " (a number, or a name of letters, digits and ._-)");
    }
    return {-1, text};
}

long linkNumber(const std::string& text) {
    return wholeArgument(text, "link number", 0, kMaxLinkNumber);
}

double networkWaitSeconds(const std::string& text) {
    return realArgument(text, "seconds", 0, kMaxNetworkWaitSeconds);
}

}  // namespace kelvorn::control
