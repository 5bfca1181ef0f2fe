// Reading and writing one copy of the record: a record file (the primary
// and reserve files) or a local key-value store (the secondary copy and the
// legacy store). Shared by the save store and the support tool, which must
// judge the stored copies exactly as the game will.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "runtime/platform/storage.hpp"
#include "save/value.hpp"

namespace kelvorn::save {

struct CopyRead {
    std::optional<Record> record;  // absent when the copy could not be read
    int errorType = 0;             // ERROR_TYPE_*, 0 when read or absent without a type
    // Reading went wrong in a way that puts the whole storage in doubt: a
    // file that would not close, a local store that would not open.
    bool storageFailed = false;
    std::string why;  // what was wrong with a copy that could not be read
};

// A copy that could not be read, for the reason given.
CopyRead unreadableCopy(int errorType, std::string why = {});

// A copy whose checksum does not match, that is cut off, nested too deep,
// too large, or holds a number the record cannot, is unreadable: an absent
// copy, never a reason to stop saving.
CopyRead readRecordFile(platform::Storage& storage, const std::string& file);
// A store written with a checksum is read whole or not at all; one from
// before checksums is read without the entries that cannot be decoded.
CopyRead readLocalCopy(const platform::LocalStore& store);

// Merge: every key of the record is set; entries the record lacks stay.
// Mirror: afterwards the store holds exactly the record's keys.
enum class LocalCopyWrite { Merge, Mirror };

// Sets only the entries whose stored bytes differ and the checksum of all
// the entries, then flushes; true only when the local store reports the
// write done at once.
bool writeLocalCopy(platform::LocalStore& store, const Record& record, LocalCopyWrite mode);

// The write counter of a copy, read as an int; absent counts as 0.
std::int32_t counterOf(const Record& record);

}  // namespace kelvorn::save
