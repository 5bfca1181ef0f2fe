/*
 * Cuts text into pieces without copying: the returned views point into the caller's buffer, which
 * must outlive them.
 */
#include "synth/text_util.hpp"

#include <charconv>

namespace kelvorn::synth {

std::string_view trim(std::string_view s) {
    // Including '\r' strips what splitLines leaves at the end of a CRLF line.
    const auto first = s.find_first_not_of(" \t\r");
    if (first == std::string_view::npos) return {};
    const auto last = s.find_last_not_of(" \t\r");
    return s.substr(first, last - first + 1);
}

std::vector<std::string_view> splitLines(std::string_view text) {
    std::vector<std::string_view> lines;
    while (!text.empty()) {
        const auto nl = text.find('\n');
        // Without a newline, nl is npos and substr takes the rest. "a\n\nb" gives "a", "", "b",
        // while "a\n" gives just "a".
        lines.push_back(text.substr(0, nl));
        if (nl == std::string_view::npos) break;
        text.remove_prefix(nl + 1);
    }
    return lines;
}

std::vector<std::string_view> splitWords(std::string_view text) {
    std::vector<std::string_view> words;
    std::size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
        const std::size_t start = i;
        while (i < text.size() && text[i] != ' ' && text[i] != '\t') ++i;
        // Trailing blanks leave i equal to start, so no empty word is added.
        if (i > start) words.push_back(text.substr(start, i - start));
    }
    return words;
}

std::optional<double> parseNumber(std::string_view text) {
    if (text.empty()) return std::nullopt;
    double value = 0.0;
    const auto* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    // Requiring ptr to reach the end rejects "1.5x"; from_chars also refuses leading spaces and
    // '+'.
    if (ec != std::errc() || ptr != end) return std::nullopt;
    return value;
}

}  // namespace kelvorn::synth
