// Collects the storage calls a run makes on one directory, for the power-cut
// audit to replay.
//
// The seams that see the calls (the file-ops decorator and the SQLite
// layer) report each one after it succeeded; a call that failed changed
// nothing. The recorder keeps its own view of which name leads to which
// file, so that a write through a handle is charged to the right file even
// after the file was renamed or swapped away.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>

#include "recorded_calls.hpp"

namespace kelvorn::testing::crash {

// What an open handle reaches, as the recorder numbers files.
struct HandleTarget {
    explicit HandleTarget(std::string openedPath) : path(std::move(openedPath)) {}
    std::string path;
    std::uint64_t recording = 0;  // the recording that resolved it; 0: none yet
    InodeId inode = 0;
};

class CallRecorder {
  public:
    // Stands for the directory itself where an inode would be.
    static constexpr InodeId kDirectory = -1;

    explicit CallRecorder(std::filesystem::path directory);
    ~CallRecorder();
    CallRecorder(const CallRecorder&) = delete;
    CallRecorder& operator=(const CallRecorder&) = delete;

    // Snapshots the directory and records from now on. One recorder at a
    // time may record; it is the one the SQLite layer reports to.
    void start();
    Recording finish();
    bool recording() const { return recording_ != 0; }
    static CallRecorder* active();

    const std::filesystem::path& directory() const { return directory_; }

    void opened(HandleTarget& handle, int flags, bool create, bool truncate);
    void wrote(HandleTarget& handle, std::uint64_t offset, const void* data, std::size_t size);
    void truncated(HandleTarget& handle, std::uint64_t size);
    void synced(HandleTarget& handle);
    // The directory holding that path was synced.
    void syncedDirectoryOf(const std::string& path);
    void closed(HandleTarget& handle);
    void renamed(const std::string& from, const std::string& to);
    void exchanged(const std::string& first, const std::string& second);
    void unlinked(const std::string& path);
    void mark(decltype(Marker::what) what);

  private:
    // The name of a file of the directory, "." for the directory itself,
    // nothing for a path elsewhere.
    std::optional<std::string> nameOf(const std::string& path) const;
    // The file a handle reaches in this recording. A handle opened before
    // the recording began reaches the file its path named then.
    InodeId targetOf(HandleTarget& handle) const;
    void add(Call call);

    std::filesystem::path directory_;
    std::filesystem::path canonicalDirectory_;
    std::uint64_t recording_ = 0;
    Recording log_;
    std::map<std::string, InodeId> namesAtStart_;
    std::map<std::string, InodeId> names_;
    InodeId nextInode_ = 1;
};

}  // namespace kelvorn::testing::crash
