// Writes symbols back as clip-file text, every value explicit and every word
// quoted, and compares symbols by what they declare (not where).
#pragma once

#include <string>

#include "runtime/symbol.hpp"

namespace kelvorn::fuzz {

std::string clipText(const Symbol& symbol);

// Equal in everything but the file and line numbers.
bool sameDeclaration(const Symbol& a, const Symbol& b);

}  // namespace kelvorn::fuzz
