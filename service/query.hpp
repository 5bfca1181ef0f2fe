// Splits a raw query string into its keys and decoded values, strictly: the
// lenient parsing of the HTTP library would let repeated keys, stray bytes
// and broken escapes through to the checks, and a value we cannot read
// unambiguously is one we must refuse.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace kelvorn::service {

inline constexpr std::size_t kMaxQueryLength = 2048;
inline constexpr std::size_t kMaxKeyLength = 32;

struct ParsedQuery {
    std::map<std::string, std::string, std::less<>> values;
    std::string refusal;  // empty when the query could be read

    bool ok() const { return refusal.empty(); }
};

// `raw` is everything after the "?" (without it), possibly empty.
ParsedQuery parseQuery(std::string_view raw);

// Percent-decoding with "+" as a space; nothing when an escape is broken.
std::optional<std::string> percentDecode(std::string_view text);

// The part of a request target after its first "?", or empty.
std::string_view queryOf(std::string_view target);

}  // namespace kelvorn::service
