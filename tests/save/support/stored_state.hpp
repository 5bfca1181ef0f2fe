// Building the stored state a test starts from, and looking at what the
// store left behind, directly in the storage directory.
#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <string>

#include "runtime/platform/storage.hpp"
#include "save/value.hpp"

namespace kelvorn::testing {

class StoredState {
  public:
    explicit StoredState(std::filesystem::path directory) : directory_(std::move(directory)) {}

    void writeFile(const std::string& name, const platform::Bytes& bytes) const;
    // As the game writes it, sealed with its checksum.
    void writeRecordFile(const std::string& name, const save::Record& record) const;
    // As versions before the checksum wrote it.
    void writeUnsealedRecordFile(const std::string& name, const save::Record& record) const;
    // The first half of the record's bytes, as a write cut off would leave.
    void writeTruncatedRecordFile(const std::string& name, const save::Record& record) const;
    void writeMaster(const std::string& name = "kelvorn_master") const;
    // A local store holding exactly the record's keys (none: an empty
    // store), with its checksum, as the game writes it.
    void writeLocalStore(const std::string& name, const save::Record& record) const;
    // A local store from before checksums, holding exactly these entries.
    void writeUncheckedLocalStore(const std::string& name,
                                  const std::map<std::string, platform::Bytes>& entries) const;
    // Moves a file's modification time to this many seconds since 1970.
    void setModificationTime(const std::string& name, double seconds) const;

    bool exists(const std::string& name) const;
    platform::Bytes fileBytes(const std::string& name) const;
    std::optional<save::Record> recordFile(const std::string& name) const;
    // Nothing when the store's file is missing; an empty record for an empty store.
    std::optional<save::Record> localStore(const std::string& name) const;

    const std::filesystem::path& directory() const { return directory_; }

  private:
    std::filesystem::path directory_;
};

// A record with a counter and a marker telling where it came from.
save::Record markedRecord(int counter, const std::string& marker);

}  // namespace kelvorn::testing
