// Checksums of the stored copies, kept beside each copy's record and never
// as one of its keys. They find damage that still parses: one flipped bit
// in a stored number reads as a different number, and without a checksum
// the damaged copy could win the load table and be written over the good one.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace kelvorn::save {

std::uint64_t checksumOf(std::span<const std::uint8_t> bytes);

// A local store's entries are checksummed as one run of bytes, in key
// order: each key and each stored value after its length, so that no two
// different sets of entries run together into the same bytes.
void appendEntry(std::vector<std::uint8_t>& entries, std::string_view key,
                 std::span<const std::uint8_t> value);

}  // namespace kelvorn::save
