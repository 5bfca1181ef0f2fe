// The storage calls of a run, as far as a power cut can tell them apart.
//
// Each call that changed the directory, or asked for some of it to reach the
// device, is one entry, in the order the calls returned; opens and closes are
// kept too, so that a report reads like the run. Files are told apart by
// inode, numbered by the recorder, because a name moves between files
// (a replace swaps two of them) while data written through a handle stays
// with its file.
//
// Markers are what the code under test promised at a moment: a checkpoint
// that returned true, a write or sync that reported success.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <variant>
#include <vector>

#include "directory_image.hpp"
#include "runtime/platform/storage.hpp"

namespace kelvorn::testing::crash {

using InodeId = int;

// Directory entries: they survive a power cut once the directory is synced.
struct Created {
    std::string name;
    InodeId inode;
};
struct Renamed {
    std::string from, to;
};
struct Exchanged {
    std::string first, second;
};
struct Unlinked {
    std::string name;
};

// File data: it survives a power cut once its file is synced.
struct Written {
    InodeId inode;
    std::uint64_t offset;
    platform::Bytes bytes;
};
struct Truncated {
    InodeId inode;
    std::uint64_t size;
};

// Barriers.
struct FileSynced {
    InodeId inode;
};
struct DirectorySynced {};

// No effect on what a power cut leaves.
struct Opened {
    std::string name;
    int flags;  // open(2) flags, or SQLite's open flags for a database file
};
struct Closed {
    std::string name;
};

using Call = std::variant<Created, Renamed, Exchanged, Unlinked, Written, Truncated, FileSynced,
                          DirectorySynced, Opened, Closed>;

bool isDirectoryChange(const Call& call);
// The inode whose data the call changes, or 0.
InodeId dataChangeOf(const Call& call);
bool changesSomething(const Call& call);
// "#3": how calls name an open file's inode.
std::string inodeName(InodeId id);

std::string describe(const Call& call);

struct CheckpointReturned {
    std::int32_t durableCounter;
};
// The file now holds these bytes and is promised to keep them.
struct StoredWhole {
    std::string name;
    platform::Bytes bytes;
};

struct Marker {
    std::size_t afterCalls;  // the number of calls made before it
    std::variant<CheckpointReturned, StoredWhole> what;
};

// The files of a snapshot are inodes 1..n, in name order.
std::map<std::string, InodeId> snapshotInodes(const DirectoryImage& snapshot);

struct Recording {
    DirectoryImage snapshot;  // the directory when recording began, taken as durable
    std::vector<Call> calls;
    std::vector<Marker> markers;
};

}  // namespace kelvorn::testing::crash
