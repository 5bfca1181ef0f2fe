// The bytes of a record file: the primary copy, and the reserve files older
// versions left.
//
// The record is one CBOR map followed by a 12-byte seal: the marker
// FF 4B 53 31 and the big-endian 64-bit checksum of the map's bytes. The
// marker's first byte can never begin a CBOR item, so a reader that knows
// nothing of the seal refuses the file instead of misreading it. Files
// written before the seal existed are the bare map; they read as before,
// unverified.
#pragma once

#include "runtime/platform/storage.hpp"
#include "save/record_cbor.hpp"
#include "save/value.hpp"

namespace kelvorn::save {

platform::Bytes encodeRecordFile(const Record& record);
// The same bytes, written over `out` (see encodeRecordInto).
void encodeRecordFileInto(const Record& record, platform::Bytes& out);
// A file whose seal does not match its map is Damaged; one that is cut off
// inside the map, an EndOfFile.
DecodedRecord decodeRecordFile(const platform::Bytes& bytes);

}  // namespace kelvorn::save
