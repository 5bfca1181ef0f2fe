/*
 * Computes 64-bit XXH3 checksums and packs keys and values into one byte sequence.
 */
#include "save/checksum.hpp"

#include <xxhash.h>

namespace kelvorn::save {

namespace {

void appendLength(std::vector<std::uint8_t>& out, std::size_t length) {
    for (int shift = 56; shift >= 0; shift -= 8)
        out.push_back(static_cast<std::uint8_t>(length >> shift));
}

}  // namespace

std::uint64_t checksumOf(std::span<const std::uint8_t> bytes) {
    return XXH3_64bits(bytes.data(), bytes.size());
}

// The length before each part keeps the boundaries distinct: key "ab" with value "c" gives other
// bytes than "a" with "bc".
void appendEntry(std::vector<std::uint8_t>& entries, std::string_view key,
                 std::span<const std::uint8_t> value) {
    appendLength(entries, key.size());
    entries.insert(entries.end(), key.begin(), key.end());
    appendLength(entries, value.size());
    entries.insert(entries.end(), value.begin(), value.end());
}

}  // namespace kelvorn::save
