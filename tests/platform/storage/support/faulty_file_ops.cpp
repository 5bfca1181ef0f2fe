/*
 * Turns chosen system calls into failures and passes the rest to the real FileOps. An override
 * asks strike() whether a fault applies; if one does, it sets errno and returns -1. Calls that
 * take only a descriptor are matched by path, through a map that open fills and close empties.
 * Matching uses up a fault's counters, so the order of calls decides which one fails.
 */
#include "faulty_file_ops.hpp"

#include <unistd.h>

#include <cerrno>

namespace kelvorn::testing {

FaultyFileOps::Fault* FaultyFileOps::strike(Call call, const std::string& path) {
    // Faults are tried in the order added, and one that is still counting down or used up lets the
    // search go on. With passFirst 2 and times 1, two matching calls go through, the third fails
    // and the fourth goes through.
    for (auto& fault : faults_) {
        if (fault.call != call || path.find(fault.pathPart) == std::string::npos) continue;
        if (fault.passFirst > 0) {
            --fault.passFirst;
            continue;
        }
        if (fault.times <= 0) continue;
        --fault.times;
        ++failures_;
        return &fault;
    }
    return nullptr;
}

// An unknown descriptor gives an empty path, which only a fault with an empty pathPart matches.
std::string FaultyFileOps::pathOf(int fd) const {
    const auto found = openPaths_.find(fd);
    return found == openPaths_.end() ? std::string() : found->second;
}

int FaultyFileOps::open(const char* path, int flags, mode_t mode) {
    if (const auto* fault = strike(Call::Open, path)) {
        errno = fault->error;
        return -1;
    }
    const int fd = FileOps::open(path, flags, mode);
    if (fd >= 0) openPaths_[fd] = path;
    return fd;
}

ssize_t FaultyFileOps::read(int fd, void* buffer, std::size_t count) {
    if (const auto* fault = strike(Call::Read, pathOf(fd))) {
        errno = fault->error;
        return -1;
    }
    return FileOps::read(fd, buffer, count);
}

ssize_t FaultyFileOps::write(int fd, const void* buffer, std::size_t count) {
    if (auto* fault = strike(Call::Write, pathOf(fd))) {
        // A write of 100 bytes stores 50 and reports 50; the caller's next matching write then
        // fails. The turn and the failure that strike() counted are given back, as this call
        // succeeds. One byte cannot be halved, so it fails at once.
        if (fault->partial && count > 1) {
            fault->partial = false;
            ++fault->times;  // the failure proper comes with the next call
            --failures_;
            return FileOps::write(fd, buffer, count / 2);
        }
        errno = fault->error;
        return -1;
    }
    return FileOps::write(fd, buffer, count);
}

int FaultyFileOps::fsync(int fd) {
    if (const auto* fault = strike(Call::Fsync, pathOf(fd))) {
        errno = fault->error;
        return -1;
    }
    return FileOps::fsync(fd);
}

int FaultyFileOps::close(int fd) {
    const auto path = pathOf(fd);
    openPaths_.erase(fd);
    // A failed close still releases the descriptor, as on Linux.
    if (const auto* fault = strike(Call::Close, path)) {
        // The real close may change errno, so the fault's error is set after it.
        FileOps::close(fd);
        errno = fault->error;
        return -1;
    }
    return FileOps::close(fd);
}

int FaultyFileOps::rename(const char* from, const char* to) {
    if (const auto* fault = strike(Call::Rename, to)) {
        errno = fault->error;
        return -1;
    }
    return FileOps::rename(from, to);
}

int FaultyFileOps::exchange(const char* from, const char* to) {
    if (const auto* fault = strike(Call::Rename, to)) {
        errno = fault->error;
        return -1;
    }
    return FileOps::exchange(from, to);
}

int FaultyFileOps::unlink(const char* path) {
    if (const auto* fault = strike(Call::Unlink, path)) {
        errno = fault->error;
        return -1;
    }
    return FileOps::unlink(path);
}

}  // namespace kelvorn::testing
