// Private storage of the app: whole files and named local key-value stores.
//
// The game sees storage only through this interface. Every call reports its
// failure instead of throwing, so the save store can turn failures into flags.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace kelvorn::platform {

using Bytes = std::vector<std::uint8_t>;

enum class StorageError {
    None = 0,
    NotFound,
    EndOfFile,  // the file ended before the expected content
    Io,         // an input/output error from the device
    NoSpace,    // the device is full
    Other,
    CloseFailed,  // the data went out but closing the file reported an error
};

struct ReadResult {
    StorageError error = StorageError::None;
    Bytes bytes;
    // The bytes were read whole, but closing the file reported an error.
    bool closeFailed = false;
    bool ok() const { return error == StorageError::None; }
};

// Whether a local store's flush reached the device before it returned.
enum class FlushOutcome { WrittenNow, Pending, Failed };

// A named local key-value store (one per name). Values are stored as
// serialized bytes; the store neither knows nor cares what they encode.
class LocalStore {
  public:
    virtual ~LocalStore() = default;
    virtual std::vector<std::string> keys() const = 0;
    virtual std::optional<Bytes> get(const std::string& key) const = 0;
    virtual void set(const std::string& key, const Bytes& value) = 0;
    virtual void clear() = 0;
    // Bytes held by the store's entries; 0 for an empty store.
    virtual std::uint64_t storedSize() const = 0;
    // A checksum its owner keeps beside the entries, not among them. It is
    // written by the same flush as the entries, so the two never part; a
    // store that never had one reports nothing, and clear() drops it.
    virtual std::optional<std::uint64_t> checksum() const = 0;
    virtual void setChecksum(std::uint64_t checksum) = 0;
    virtual FlushOutcome flush() = 0;
};

class Storage {
  public:
    virtual ~Storage() = default;

    virtual bool exists(const std::string& name) const = 0;
    virtual ReadResult read(const std::string& name) = 0;
    // Replaces the whole file; after a crash or a power cut the file holds
    // the old bytes or the new ones, whole.
    virtual StorageError write(const std::string& name, const Bytes& bytes) = 0;
    // Replaces the whole file without waiting for the device: a crash of the
    // app leaves the old bytes or the new ones whole, but a power cut before
    // the next sync(name) may lose the new bytes. A write that must survive
    // a power cut costs milliseconds on a phone; this one costs microseconds.
    virtual StorageError writeUnsynced(const std::string& name, const Bytes& bytes) {
        return write(name, bytes);
    }
    // Makes the file's current content, and its name, survive a power cut.
    virtual StorageError sync(const std::string& /*name*/) { return StorageError::None; }
    virtual StorageError remove(const std::string& name) = 0;
    // Seconds since 1970 (UTC), with sub-second precision where the device has it.
    virtual std::optional<double> modificationTime(const std::string& name) const = 0;
    virtual std::optional<std::uint64_t> size(const std::string& name) const = 0;
    virtual std::optional<std::uint64_t> freeSpace() const = 0;

    // Opens (creating if needed) the local store of that name; null when it
    // cannot be opened.
    virtual std::shared_ptr<LocalStore> openLocalStore(const std::string& name) = 0;
    // Opens an existing local store only to read it, changing nothing at all
    // (not even a damaged store); null when it is missing or cannot be read.
    virtual std::shared_ptr<const LocalStore> readLocalStore(const std::string& name) = 0;
};

}  // namespace kelvorn::platform
