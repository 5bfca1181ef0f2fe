/*
 * Passes each system call on, then reports it to the recorder if it took effect. A table by
 * descriptor remembers which file a handle belongs to and where its next write lands, since write,
 * fsync and close are given just the number. Open fills an entry, write advances it and close
 * removes it.
 */
#include "recording_file_ops.hpp"

#include <fcntl.h>

#include <cerrno>
#include <stdexcept>

namespace kelvorn::testing::crash {

int RecordingFileOps::open(const char* path, int flags, mode_t mode) {
    // Appending would need the file's size to place the writes.
    if ((flags & O_APPEND) != 0) throw std::logic_error("appending writes are not modelled");
    const int fd = inner_->open(path, flags, mode);
    if (fd < 0) return fd;
    // The system reuses descriptor numbers, so an entry left under this one is replaced and the
    // offset starts at 0.
    auto& handle = handles_.insert_or_assign(fd, Handle{HandleTarget(path)}).first->second;
    recorder_.opened(handle.target, flags, (flags & O_CREAT) != 0, (flags & O_TRUNC) != 0);
    return fd;
}

ssize_t RecordingFileOps::read(int fd, void* buffer, std::size_t count) {
    return inner_->read(fd, buffer, count);
}

ssize_t RecordingFileOps::write(int fd, const void* buffer, std::size_t count) {
    const ssize_t written = inner_->write(fd, buffer, count);
    const auto found = handles_.find(fd);
    // A short write is recorded as far as it got: if 60 of 100 bytes at offset 0 are written, the
    // entry covers 60 and the next write starts at 60.
    if (written > 0 && found != handles_.end()) {
        recorder_.wrote(found->second.target, found->second.offset, buffer,
                        static_cast<std::size_t>(written));
        found->second.offset += static_cast<std::uint64_t>(written);
    }
    return written;
}

int RecordingFileOps::fsync(int fd) {
    const int result = inner_->fsync(fd);
    const auto found = handles_.find(fd);
    // A failed sync must not count as a barrier, or pending writes would be taken as durable.
    if (result == 0 && found != handles_.end()) recorder_.synced(found->second.target);
    return result;
}

int RecordingFileOps::close(int fd) {
    const int result = inner_->close(fd);
    // Reporting and erasing may change errno, which the caller reads after a failed close, so it
    // is kept and put back.
    const int closeError = errno;
    // The descriptor is gone whatever close reported.
    if (const auto found = handles_.find(fd); found != handles_.end()) {
        recorder_.closed(found->second.target);
        handles_.erase(found);
    }
    errno = closeError;
    return result;
}

int RecordingFileOps::rename(const char* from, const char* to) {
    const int result = inner_->rename(from, to);
    if (result == 0) recorder_.renamed(from, to);
    return result;
}

int RecordingFileOps::exchange(const char* from, const char* to) {
    const int result = inner_->exchange(from, to);
    // Recorded as one call, so a cut keeps the whole swap or none of it.
    if (result == 0) recorder_.exchanged(from, to);
    return result;
}

int RecordingFileOps::unlink(const char* path) {
    const int result = inner_->unlink(path);
    if (result == 0) recorder_.unlinked(path);
    return result;
}

}  // namespace kelvorn::testing::crash
