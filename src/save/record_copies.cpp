#include "save/record_copies.hpp"

#include "save/keys.hpp"
#include "save/record_cbor.hpp"
#include "save/record_read.hpp"
#include "save/store_status.hpp"

namespace kelvorn::save {

CopyRead readRecordFile(platform::Storage& storage, const std::string& file) {
    if (!storage.exists(file)) return {std::nullopt, ERROR_TYPE_NOTFOUND};
    const auto read = storage.read(file);
    CopyRead copy;
    copy.storageFailed = read.closeFailed;
    switch (read.error) {
        case platform::StorageError::None:
            break;
        case platform::StorageError::NotFound:
            copy.errorType = ERROR_TYPE_NOTFOUND;
            return copy;
        case platform::StorageError::EndOfFile:
            copy.errorType = ERROR_TYPE_READ_EOF;
            return copy;
        case platform::StorageError::Io:
            copy.errorType = ERROR_TYPE_READ_IO;
            return copy;
        default:
            copy.errorType = ERROR_TYPE_READ_DEF;
            return copy;
    }
    auto decoded = decodeRecord(read.bytes);
    switch (decoded.error) {
        case DecodeError::None:
            copy.record = std::move(decoded.record);
            break;
        case DecodeError::EndOfFile:
            copy.errorType = ERROR_TYPE_READ_EOF;
            break;
        case DecodeError::Malformed:
            copy.errorType = ERROR_TYPE_READ_DEF;
            break;
    }
    return copy;
}

CopyRead readLocalCopy(const platform::LocalStore& store) {
    if (store.storedSize() < 1) return {std::nullopt, ERROR_TYPE_NOTFOUND};
    Record record;
    for (const auto& key : store.keys()) {
        const auto bytes = store.get(key);
        auto value = bytes ? decodeValue(*bytes) : std::nullopt;
        if (!value) return {std::nullopt, ERROR_TYPE_NONE, /*storageFailed=*/true};
        record.insert_or_assign(key, std::move(*value));
    }
    return {std::move(record), ERROR_TYPE_NONE};
}

bool writeLocalCopy(platform::LocalStore& store, const Record& record, LocalCopyWrite mode) {
    if (mode == LocalCopyWrite::Mirror) {
        bool stale = false;
        for (const auto& key : store.keys()) stale = stale || !record.contains(key);
        if (stale) store.clear();
    }
    for (const auto& [key, value] : record) {
        auto bytes = encodeValue(value);
        // Unchanged entries are left alone so that a write after a few
        // changes costs a few rows, not the whole record.
        if (store.get(key) != bytes) store.set(key, bytes);
    }
    return store.flush() == platform::FlushOutcome::WrittenNow;
}

std::int32_t counterOf(const Record& record) {
    return readInt(record, keys::savelastIterator, 0);
}

}  // namespace kelvorn::save
