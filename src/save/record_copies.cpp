/*
 * Reads and writes the two kinds of record copy, files and local stores, and reports a failed read
 * as an error type with a reason. File reads pass from the size check through storage to the
 * record file decoder. Local stores are read entry by entry, and their checksum is built from keys
 * and stored bytes in the order keys() gives, so reader and writer must gather entries the same
 * way.
 */
#include "save/record_copies.hpp"

#include "runtime/debug_log.hpp"
#include "save/checksum.hpp"
#include "save/keys.hpp"
#include "save/read_limits.hpp"
#include "save/record_cbor.hpp"
#include "save/record_file.hpp"
#include "save/record_read.hpp"
#include "save/store_status.hpp"

namespace kelvorn::save {

namespace {

int errorTypeOf(platform::StorageError error) {
    switch (error) {
        case platform::StorageError::NotFound:
            return ERROR_TYPE_NOTFOUND;
        case platform::StorageError::EndOfFile:
            return ERROR_TYPE_READ_EOF;
        case platform::StorageError::Io:
            return ERROR_TYPE_READ_IO;
        default:
            return ERROR_TYPE_READ_DEF;
    }
}

// Called only after a failed decode, so malformed and damaged bytes share the general read error,
// and only a cut-off record is told apart.
int errorTypeOf(DecodeError error) {
    return error == DecodeError::EndOfFile ? ERROR_TYPE_READ_EOF : ERROR_TYPE_READ_DEF;
}

// Skips a key without a value, as readLocalCopy does; a difference between the two would make a
// sound copy fail its check.
std::uint64_t checksumOfEntries(const platform::LocalStore& store) {
    platform::Bytes entries;
    for (const auto& key : store.keys()) {
        if (const auto value = store.get(key)) appendEntry(entries, key, *value);
    }
    return checksumOf(entries);
}

}  // namespace

CopyRead unreadableCopy(int errorType, std::string why) {
    CopyRead copy;
    copy.errorType = errorType;
    copy.why = std::move(why);
    return copy;
}

CopyRead readRecordFile(platform::Storage& storage, const std::string& file) {
    if (!storage.exists(file)) return unreadableCopy(ERROR_TYPE_NOTFOUND, "missing");
    // Checked before reading so that an oversized file is not loaded into memory. A size that
    // cannot be told counts as 0 and leaves the verdict to the read.
    if (storage.size(file).value_or(0) > kMaxRecordBytes) {
        return unreadableCopy(ERROR_TYPE_READ_DEF, "larger than a record may be");
    }
    const auto read = storage.read(file);
    if (!read.ok()) {
        auto copy = unreadableCopy(errorTypeOf(read.error), "the file cannot be read");
        copy.storageFailed = read.closeFailed;
        return copy;
    }
    auto decoded = decodeRecordFile(read.bytes);
    CopyRead copy;
    // A file that would not close still yields its record when the bytes decode; the flag travels
    // beside the record instead of replacing it.
    copy.storageFailed = read.closeFailed;
    if (decoded.record) {
        copy.record = std::move(decoded.record);
    } else {
        copy.errorType = errorTypeOf(decoded.error);
        copy.why = std::move(decoded.why);
    }
    return copy;
}

CopyRead readLocalCopy(const platform::LocalStore& store) {
    if (store.storedSize() < 1) return unreadableCopy(ERROR_TYPE_NOTFOUND, "empty");
    if (store.storedSize() > kMaxRecordBytes) {
        return unreadableCopy(ERROR_TYPE_READ_DEF, "larger than a record may be");
    }
    // One pass takes each entry once, for the checksum and for the record.
    const auto checksum = store.checksum();
    platform::Bytes entries;
    Record record;
    std::optional<std::string> undecodable;
    for (const auto& key : store.keys()) {
        const auto bytes = store.get(key);
        if (bytes) appendEntry(entries, key, *bytes);
        if (auto value = bytes ? decodeValue(*bytes) : std::nullopt) {
            record.insert_or_assign(key, std::move(*value));
        } else if (checksum) {
            // Only the first bad key is kept, and the loop goes on because the checksum needs the
            // remaining entries too.
            if (!undecodable) undecodable = key;
        } else {
            // A copy from before checksums loses only the entry it cannot hold.
            kelvorn::debugLog("save copy: the entry \"" + key + "\" cannot be read; skipped");
        }
    }
    // Tested before the undecodable entry, so a copy with both troubles is reported as a checksum
    // mismatch.
    if (checksum && *checksum != checksumOf(entries)) {
        return unreadableCopy(ERROR_TYPE_READ_DEF, "the checksum does not match the entries");
    }
    if (undecodable) {
        // Entries that verify were written by this store: one that does not
        // decode means the whole copy is not what was written.
        return unreadableCopy(ERROR_TYPE_READ_DEF,
                              "the entry \"" + *undecodable + "\" cannot be read");
    }
    CopyRead copy;
    copy.record = std::move(record);
    return copy;
}

bool writeLocalCopy(platform::LocalStore& store, const Record& record, LocalCopyWrite mode) {
    if (mode == LocalCopyWrite::Mirror) {
        bool stale = false;
        for (const auto& key : store.keys()) stale = stale || !record.contains(key);
        // One stale key empties the whole store. With a, b and c stored and a record of a and b, c
        // triggers the clear and the loop below sets a and b again.
        if (stale) store.clear();
    }
    for (const auto& [key, value] : record) {
        auto bytes = encodeValue(value);
        // Unchanged entries are left alone so that a write after a few
        // changes costs a few rows, not the whole record.
        if (store.get(key) != bytes) store.set(key, bytes);
    }
    // Taken from the store, not the record: after a Merge, entries the record lacks are still
    // there, and the reader's checksum covers them.
    store.setChecksum(checksumOfEntries(store));
    return store.flush() == platform::FlushOutcome::WrittenNow;
}

std::int32_t counterOf(const Record& record) {
    return readInt(record, keys::savelastIterator, 0);
}

}  // namespace kelvorn::save
