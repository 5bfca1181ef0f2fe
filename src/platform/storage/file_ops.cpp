/*
 * Hands each virtual call straight to the operating system, so callers see the raw result and
 * errno, short writes and interrupted calls included.
 */
#include "platform/storage/file_ops.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>

namespace kelvorn::platform {

int FileOps::open(const char* path, int flags, mode_t mode) {
    return ::open(path, flags, mode);
}
ssize_t FileOps::read(int fd, void* buffer, std::size_t count) {
    return ::read(fd, buffer, count);
}
ssize_t FileOps::write(int fd, const void* buffer, std::size_t count) {
    return ::write(fd, buffer, count);
}
int FileOps::fsync(int fd) {
    return ::fsync(fd);
}
int FileOps::close(int fd) {
    return ::close(fd);
}
int FileOps::rename(const char* from, const char* to) {
    return std::rename(from, to);
}
int FileOps::exchange(const char* from, const char* to) {
    return ::renameat2(AT_FDCWD, from, AT_FDCWD, to, RENAME_EXCHANGE);
}
int FileOps::unlink(const char* path) {
    return ::unlink(path);
}

// All callers share one instance, made on the first call; a function-local static is initialised
// once even when threads race to it.
std::shared_ptr<FileOps> systemFileOps() {
    static const auto ops = std::make_shared<FileOps>();
    return ops;
}

}  // namespace kelvorn::platform
