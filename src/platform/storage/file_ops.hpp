// The few system calls the directory storage makes, behind one seam so that
// tests can make any of them fail (a full disk, a short write, a failed
// close or rename) and check that the old file survives.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <memory>

namespace kelvorn::platform {

// Each call behaves as the POSIX call of the same name: -1 and errno on failure.
class FileOps {
  public:
    virtual ~FileOps() = default;
    virtual int open(const char* path, int flags, mode_t mode);
    virtual ssize_t read(int fd, void* buffer, std::size_t count);
    virtual ssize_t write(int fd, const void* buffer, std::size_t count);
    virtual int fsync(int fd);
    virtual int close(int fd);
    virtual int rename(const char* from, const char* to);
    // Swaps the two names atomically (Linux renameat2 with RENAME_EXCHANGE);
    // both must exist. EINVAL or ENOSYS where the file system cannot.
    virtual int exchange(const char* from, const char* to);
    virtual int unlink(const char* path);
};

std::shared_ptr<FileOps> systemFileOps();

}  // namespace kelvorn::platform
