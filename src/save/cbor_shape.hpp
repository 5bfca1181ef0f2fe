// A look at the shape of CBOR bytes before they are parsed.
//
// nlohmann's CBOR parser follows a chunked (indefinite-length) string that
// holds another chunked string by recursion, before any value reaches the
// code that bounds nesting; twenty thousand of them overflow the stack.
// This walks the item heads without recursion and turns such input away.
#pragma once

#include <cstdint>
#include <span>

namespace kelvorn::save {

// False for chunked strings nested in chunked strings (which well-formed
// CBOR never holds) and for arrays and maps nested deeper than maxNesting.
// Anything else, cut-off and malformed input included, is left to the
// parser to judge.
bool parsableCborShape(std::span<const std::uint8_t> bytes, int maxNesting);

}  // namespace kelvorn::save
