// Bounds on anything read back as a record or a value: the stored copies,
// the files older versions left, and records people hand to the support
// tool. A record holds about three hundred numbers, texts and flat arrays;
// these bounds leave it a wide margin and stop a damaged or hostile file
// from exhausting the stack or the memory before it is refused.
#pragma once

#include <cstddef>

namespace kelvorn::save {

// Bytes of one stored record (a record file, or one JSON text).
inline constexpr std::size_t kMaxRecordBytes = std::size_t{1} << 20;
// Levels of nesting, the record's own map counting as the first.
inline constexpr int kMaxNesting = 8;
// Values in one record, array elements included.
inline constexpr std::size_t kMaxValues = 1 << 16;

}  // namespace kelvorn::save
