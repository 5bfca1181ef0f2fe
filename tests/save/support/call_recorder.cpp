/*
 * Logs the storage calls made on one directory while tracking which inode each name reaches.
 * start() numbers the files it finds; names_ then follows each create, rename, exchange and
 * unlink, while namesAtStart_ stays fixed. nameOf() filters out paths elsewhere, and data calls go
 * through targetOf(), which settles a handle's inode once per recording. Reports made while no
 * recording runs leave no trace.
 */
#include "call_recorder.hpp"

#include <stdexcept>

namespace kelvorn::testing::crash {

namespace {

CallRecorder* activeRecorder = nullptr;
// Shared by all recorders, so each recording gets its own number and a handle stamped in an
// earlier one is seen as stale.
std::uint64_t lastRecording = 0;

}  // namespace

CallRecorder::CallRecorder(std::filesystem::path directory)
    : directory_(directory.lexically_normal()),
      canonicalDirectory_(std::filesystem::weakly_canonical(directory)) {}

CallRecorder::~CallRecorder() {
    if (activeRecorder == this) activeRecorder = nullptr;
}

CallRecorder* CallRecorder::active() {
    return activeRecorder;
}

void CallRecorder::start() {
    if (activeRecorder != nullptr) throw std::logic_error("another recorder is recording");
    log_ = Recording{readDirectory(directory_), {}, {}};
    namesAtStart_ = snapshotInodes(log_.snapshot);
    names_ = namesAtStart_;
    // Snapshot files hold 1..n, so with two files the first one created gets 3.
    nextInode_ = static_cast<InodeId>(names_.size()) + 1;
    recording_ = ++lastRecording;
    activeRecorder = this;
}

Recording CallRecorder::finish() {
    if (activeRecorder == this) activeRecorder = nullptr;
    recording_ = 0;
    return std::move(log_);
}

std::optional<std::string> CallRecorder::nameOf(const std::string& path) const {
    const std::filesystem::path file(path);
    const auto matches = [&](const std::filesystem::path& candidate) {
        return candidate.lexically_normal() == directory_ ||
               std::filesystem::weakly_canonical(candidate) == canonicalDirectory_;
    };
    if (matches(file)) return ".";
    if (matches(file.parent_path())) return file.filename().string();
    return std::nullopt;
}

InodeId CallRecorder::targetOf(HandleTarget& handle) const {
    if (!recording()) return 0;
    if (handle.recording != recording_) {
        handle.recording = recording_;
        const auto name = nameOf(handle.path);
        // A handle that did not pass through opened() in this recording is older than it, so
        // names_ would mislead: after a rename of a to b, a may be missing or a new file.
        const auto found = name ? namesAtStart_.find(*name) : namesAtStart_.end();
        handle.inode = name == "." ? kDirectory : found == namesAtStart_.end() ? 0 : found->second;
    }
    return handle.inode;
}

void CallRecorder::add(Call call) {
    log_.calls.push_back(std::move(call));
}

void CallRecorder::opened(HandleTarget& handle, int flags, bool create, bool truncate) {
    if (!recording()) return;
    handle.recording = recording_;
    handle.inode = 0;
    const auto name = nameOf(handle.path);
    if (!name) return;
    add(Opened{*name, flags});
    if (*name == ".") {
        handle.inode = kDirectory;
        return;
    }
    if (const auto found = names_.find(*name); found != names_.end()) {
        handle.inode = found->second;
        if (truncate) add(Truncated{handle.inode, 0});
        return;
    }
    if (!create) throw std::logic_error("opened " + *name + ", which the recorder never saw made");
    // Numbers are not reused, so a name unlinked and created again is a different file from the
    // one an old handle still writes to.
    handle.inode = nextInode_++;
    names_[*name] = handle.inode;
    add(Created{*name, handle.inode});
}

void CallRecorder::wrote(HandleTarget& handle, std::uint64_t offset, const void* data,
                         std::size_t size) {
    const InodeId inode = targetOf(handle);
    // Drops both 0, a file that is not tracked, and kDirectory, which is -1.
    if (inode <= 0) return;
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    add(Written{inode, offset, platform::Bytes(bytes, bytes + size)});
}

void CallRecorder::truncated(HandleTarget& handle, std::uint64_t size) {
    const InodeId inode = targetOf(handle);
    if (inode > 0) add(Truncated{inode, size});
}

void CallRecorder::synced(HandleTarget& handle) {
    const InodeId inode = targetOf(handle);
    if (inode == kDirectory) add(DirectorySynced{});
    if (inode > 0) add(FileSynced{inode});
}

void CallRecorder::syncedDirectoryOf(const std::string& path) {
    if (!recording()) return;
    const auto name = nameOf(path);
    // For the directory's own path it is the parent that was synced, which makes no entry in here
    // durable.
    if (name && *name != ".") add(DirectorySynced{});
}

void CallRecorder::closed(HandleTarget& handle) {
    const InodeId inode = targetOf(handle);
    if (inode == kDirectory) add(Closed{"."});
    if (inode > 0) add(Closed{inodeName(inode)});
}

void CallRecorder::renamed(const std::string& from, const std::string& to) {
    if (!recording()) return;
    const auto fromName = nameOf(from);
    const auto toName = nameOf(to);
    if (!fromName && !toName) return;
    if (!fromName || !toName) throw std::logic_error("a rename into or out of the directory");
    add(Renamed{*fromName, *toName});
    // Renaming onto a taken name drops the replaced inode from the map, though open handles still
    // reach it. A rename to itself must skip this, or the erase would lose the name.
    if (const auto found = names_.find(*fromName); found != names_.end() && *fromName != *toName) {
        names_[*toName] = found->second;
        names_.erase(*fromName);
    }
}

void CallRecorder::exchanged(const std::string& first, const std::string& second) {
    if (!recording()) return;
    const auto firstName = nameOf(first);
    const auto secondName = nameOf(second);
    if (!firstName && !secondName) return;
    if (!firstName || !secondName) throw std::logic_error("an exchange across directories");
    add(Exchanged{*firstName, *secondName});
    // Only the names trade inodes; handles keep theirs. Both names must be known, as at() throws
    // otherwise.
    std::swap(names_.at(*firstName), names_.at(*secondName));
}

void CallRecorder::unlinked(const std::string& path) {
    if (!recording()) return;
    const auto name = nameOf(path);
    if (!name) return;
    add(Unlinked{*name});
    names_.erase(*name);
}

void CallRecorder::mark(decltype(Marker::what) what) {
    // The count ties the promise to a cut: after five calls it is 5, the cut that keeps exactly
    // those five.
    if (recording()) log_.markers.push_back(Marker{log_.calls.size(), std::move(what)});
}

}  // namespace kelvorn::testing::crash
