// Feeds the reader of the art's ink index: whatever it is given, it parses or
// refuses with InkIndexError, and an index that parses writes itself out as
// text that parses back to the same index.

#include <cstdint>
#include <string>
#include <string_view>

#include "runtime/ink_index.hpp"
#include "support/fuzz_check.hpp"

namespace {

using namespace kelvorn;
using kelvorn::fuzz::require;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    InkIndex index;
    try {
        index = InkIndex::parse(input);
    } catch (const InkIndexError&) {
        return 0;
    }
    const std::string text = index.text();
    const InkIndex again = InkIndex::parse(text);
    require(again.text() == text, "an index reads back as itself");
    return 0;
}
