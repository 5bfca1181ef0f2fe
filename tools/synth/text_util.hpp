// Small text helpers shared by the parsers.
#pragma once

#include <optional>
#include <string_view>
#include <vector>

namespace kelvorn::synth {

std::string_view trim(std::string_view s);

// Lines without their terminators; a final line without one is kept.
std::vector<std::string_view> splitLines(std::string_view text);

// Splits on runs of spaces and tabs.
std::vector<std::string_view> splitWords(std::string_view text);

// The whole text as a decimal number, or nothing ("1.5", "-3", "2e3").
std::optional<double> parseNumber(std::string_view text);

}  // namespace kelvorn::synth
