// Reads a record or a single value from CBOR bytes or JSON text, without
// recursion and within the read limits, refusing every value the record
// cannot hold.
//
// The parsers report values one at a time and this builds them, so a file
// nested ten thousand levels deep is refused at the ninth level instead of
// overflowing the stack on the way down.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "save/value.hpp"

namespace kelvorn::save {

struct ParsedRecord {
    std::optional<Record> record;
    std::string error;        // why there is no record; names the key when there is one
    bool endedEarly = false;  // the input ends inside the record (a file cut off)
};

struct ParsedValue {
    std::optional<Value> value;
    std::string error;
};

ParsedRecord parseCborRecord(std::span<const std::uint8_t> bytes);
ParsedValue parseCborValue(std::span<const std::uint8_t> bytes);
ParsedRecord parseJsonRecord(std::string_view text);

}  // namespace kelvorn::save
