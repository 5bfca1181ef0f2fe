// The stored form of the record: one CBOR map of keys to values (the
// primary, reserve and legacy files), and one CBOR item per value (the
// entries of the local key-value stores).
//
// Ints are CBOR integers and reals CBOR floats, so the types survive a
// round trip; an "other" object is stored as null.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "runtime/platform/storage.hpp"
#include "save/value.hpp"

namespace kelvorn::save {

platform::Bytes encodeRecord(const Record& record);
// The same bytes, written over `out`: a buffer used again for every flush
// keeps its capacity, so a flush allocates nothing.
void encodeRecordInto(const Record& record, platform::Bytes& out);
platform::Bytes encodeValue(const Value& value);

enum class DecodeError {
    None,
    EndOfFile,  // the bytes end inside the record (a file cut off)
    Malformed,  // not a record: garbled bytes, trailing bytes, a foreign value type
    Damaged,    // a record file whose checksum does not match its bytes
};

struct DecodedRecord {
    std::optional<Record> record;
    DecodeError error = DecodeError::None;
    std::string why;  // what was wrong, for the debug log and the support tool
};

// Both refuse what the record cannot hold, and anything beyond the read
// limits, as malformed.
DecodedRecord decodeRecord(std::span<const std::uint8_t> bytes);
std::optional<Value> decodeValue(std::span<const std::uint8_t> bytes);

}  // namespace kelvorn::save
