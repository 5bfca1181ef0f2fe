// The stored form of the record: one CBOR map of keys to values (the
// primary, reserve and legacy files), and one CBOR item per value (the
// entries of the local key-value stores).
//
// Ints are CBOR integers and reals CBOR floats, so the types survive a
// round trip; an "other" object is stored as null.
#pragma once

#include <optional>

#include "runtime/platform/storage.hpp"
#include "save/value.hpp"

namespace kelvorn::save {

platform::Bytes encodeRecord(const Record& record);
platform::Bytes encodeValue(const Value& value);

enum class DecodeError {
    None,
    EndOfFile,  // the bytes end inside the record (a file cut off)
    Malformed,  // not a record: garbled bytes, trailing bytes, a foreign value type
};

struct DecodedRecord {
    std::optional<Record> record;
    DecodeError error = DecodeError::None;
};

DecodedRecord decodeRecord(const platform::Bytes& bytes);
std::optional<Value> decodeValue(const platform::Bytes& bytes);

}  // namespace kelvorn::save
