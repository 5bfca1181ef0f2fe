// Small checks on untrusted text that the query rules are built from.
#pragma once

#include <optional>
#include <string_view>

namespace kelvorn::service {

// Well-formed UTF-8: no stray continuation bytes, no overlong forms, no
// surrogates, nothing above U+10FFFF.
bool isValidUtf8(std::string_view text);

// A plain decimal whole number of at most nine digits (no sign, no spaces),
// so that it always fits and "1e3", "+5" or " 7" are never taken as numbers.
std::optional<long> wholeNumber(std::string_view text);

}  // namespace kelvorn::service
