/*
 * Maps names to files in one directory and does the file work through FileOps, turning errno
 * values into StorageError. Both kinds of write go through replace(), which fills a temporary file
 * and then puts it in the target's place; they differ in whether the file and directory are synced
 * and in how the swap is made. sync() gives an unsynced write its durability later. Local stores
 * bypass this path and are opened by SQLite on the file itself.
 */
#include "platform/storage/directory_storage.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>

#include <cerrno>
#include <system_error>

#include "platform/storage/sqlite_local_store.hpp"
#include "runtime/debug_log.hpp"

namespace kelvorn::platform {

namespace {

// Writing "save" goes through "save.tmp", so a caller must not keep data of its own under that
// second name.
constexpr const char* kTemporarySuffix = ".tmp";

StorageError fromErrno(int error) {
    switch (error) {
        case ENOENT:
            return StorageError::NotFound;
        case ENOSPC:
        case EDQUOT:
            return StorageError::NoSpace;
        case EIO:
            return StorageError::Io;
        default:
            return StorageError::Other;
    }
}

std::optional<struct stat> statOf(const std::optional<std::filesystem::path>& path) {
    struct stat status {};
    // Only regular files count, so a directory of that name is treated as absent. The empty path
    // is accepted here to let callers pass pathOf() straight in.
    if (!path || ::stat(path->c_str(), &status) != 0 || !S_ISREG(status.st_mode)) {
        return std::nullopt;
    }
    return status;
}

}  // namespace

DirectoryStorage::DirectoryStorage(std::filesystem::path directory, std::shared_ptr<FileOps> ops)
    : directory_(std::move(directory)), ops_(std::move(ops)) {
    // The error_code forms do not throw: a failure is logged and the object is still built. For a
    // directory that already exists create_directories() returns false, so its permissions stay as
    // they are.
    std::error_code error;
    // Private storage: a directory made here is for the owner alone.
    if (std::filesystem::create_directories(directory_, error)) {
        std::filesystem::permissions(directory_, std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::replace, error);
    }
    if (error) {
        kelvorn::debugLog("storage directory " + directory_.string() +
                          " cannot be created: " + error.message());
    }
}

std::optional<std::filesystem::path> DirectoryStorage::pathOf(const std::string& name) const {
    // The length of 2 is needed to get the NUL into the search set; without it the string would
    // end at the '/'.
    if (name.empty() || name == "." || name == ".." ||
        name.find_first_of(std::string("/\0", 2)) != std::string::npos) {
        return std::nullopt;
    }
    return directory_ / name;
}

bool DirectoryStorage::exists(const std::string& name) const {
    return statOf(pathOf(name)).has_value();
}

ReadResult DirectoryStorage::read(const std::string& name) {
    const auto path = pathOf(name);
    if (!path) return {StorageError::Other, {}};
    const int fd = ops_->open(path->c_str(), O_RDONLY | O_CLOEXEC, 0);
    if (fd < 0) return {fromErrno(errno), {}};
    ReadResult result;
    std::uint8_t chunk[16384];
    for (;;) {
        // A read may return less than a full chunk, so only a count of zero ends the file. A
        // 40,000-byte file can come as 16,384, 16,384 and 7,232 bytes, then 0.
        const ssize_t count = ops_->read(fd, chunk, sizeof chunk);
        if (count < 0) {
            if (errno == EINTR) continue;
            result.error = errno == EIO ? StorageError::Io : StorageError::Other;
            // A failed read gives no bytes at all, so a caller cannot take the first part for the
            // whole file.
            result.bytes.clear();
            break;
        }
        if (count == 0) break;
        result.bytes.insert(result.bytes.end(), chunk, chunk + count);
    }
    // The bytes are complete by now, so a failed close is flagged beside them and does not replace
    // the result.
    if (ops_->close(fd) != 0) result.closeFailed = true;
    return result;
}

StorageError DirectoryStorage::write(const std::string& name, const Bytes& bytes) {
    return replace(name, bytes, Durability::Synced);
}

StorageError DirectoryStorage::writeUnsynced(const std::string& name, const Bytes& bytes) {
    return replace(name, bytes, Durability::Unsynced);
}

StorageError DirectoryStorage::replace(const std::string& name, const Bytes& bytes,
                                       Durability durability) {
    const auto target = pathOf(name);
    if (!target) return StorageError::Other;
    auto temporary = *target;
    temporary += kTemporarySuffix;

    const int fd = ops_->open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) return fromErrno(errno);
    // Until the rename the target is untouched; on any failure the partial
    // temporary file goes and the old file stays as it was.
    const auto abandon = [&](StorageError error) {
        // Callers work out their error before they get here, since close() and unlink() may change
        // errno.
        ops_->unlink(temporary.c_str());
        return error;
    };

    std::size_t written = 0;
    while (written < bytes.size()) {
        const ssize_t count = ops_->write(fd, bytes.data() + written, bytes.size() - written);
        // Interrupted before any byte was taken, so the same range is tried again.
        if (count < 0 && errno == EINTR) continue;
        if (count <= 0) {
            // A write that makes no progress without an error is a full device.
            const StorageError error = count == 0 ? StorageError::NoSpace : fromErrno(errno);
            ops_->close(fd);
            // The file was opened, so NotFound would mislead a caller into thinking there is
            // nothing saved; it is reported as Io.
            return abandon(error == StorageError::NotFound ? StorageError::Io : error);
        }
        written += static_cast<std::size_t>(count);
    }
    // The data must be on disk before the rename, or a power cut could leave the new name on a
    // file with missing contents.
    if (durability == Durability::Synced && ops_->fsync(fd) != 0) {
        const StorageError error = fromErrno(errno);
        ops_->close(fd);
        return abandon(error == StorageError::NotFound ? StorageError::Io : error);
    }
    // A failed close may mean the data never reached the file (network and
    // some flash file systems report late errors here).
    if (ops_->close(fd) != 0) return abandon(StorageError::CloseFailed);
    if (durability == Durability::Unsynced && exchangeWorks_) {
        if (ops_->exchange(temporary.c_str(), target->c_str()) == 0) {
            // The temporary name now holds the old file; if it cannot go,
            // the next write truncates it.
            ops_->unlink(temporary.c_str());
            return StorageError::None;
        }
        if (errno == EINVAL || errno == ENOSYS || errno == EOPNOTSUPP) {
            // Remembered for the life of this object, so later unsynced writes go straight to the
            // rename. This write falls through to it as well, with its temporary file still in
            // place.
            exchangeWorks_ = false;
        } else if (errno != ENOENT) {  // ENOENT: no old file yet, a rename will do
            const StorageError error = fromErrno(errno);
            return abandon(error == StorageError::NotFound ? StorageError::Io : error);
        }
    }
    if (ops_->rename(temporary.c_str(), target->c_str()) != 0) {
        const StorageError error = fromErrno(errno);
        return abandon(error == StorageError::NotFound ? StorageError::Io : error);
    }
    // The target already holds the new bytes here, so an error from the directory sync means the
    // rename may not survive a power cut, not that the old file is still there.
    return durability == Durability::Synced ? syncDirectory() : StorageError::None;
}

StorageError DirectoryStorage::sync(const std::string& name) {
    const auto path = pathOf(name);
    if (!path) return StorageError::Other;
    const int fd = ops_->open(path->c_str(), O_RDONLY | O_CLOEXEC, 0);
    if (fd < 0) return fromErrno(errno);
    const bool synced = ops_->fsync(fd) == 0;
    // Saved before close() can overwrite it; it is read only when the fsync failed, and that
    // failure outranks one from close().
    const int syncError = errno;
    if (ops_->close(fd) != 0 && synced) return StorageError::CloseFailed;
    if (!synced) return fromErrno(syncError);
    // The file's own fsync need not cover its directory entry, which an earlier unsynced replace
    // has changed.
    return syncDirectory();
}

StorageError DirectoryStorage::syncDirectory() {
    const int fd = ops_->open(directory_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0);
    if (fd < 0) return fromErrno(errno);
    const bool synced = ops_->fsync(fd) == 0;
    const int syncError = errno;
    ops_->close(fd);
    return synced ? StorageError::None : fromErrno(syncError);
}

StorageError DirectoryStorage::remove(const std::string& name) {
    const auto path = pathOf(name);
    if (!path) return StorageError::Other;
    if (ops_->unlink(path->c_str()) != 0) return fromErrno(errno);
    // Until the directory is synced, a power cut could bring the removed file back.
    return syncDirectory();
}

std::optional<double> DirectoryStorage::modificationTime(const std::string& name) const {
    const auto status = statOf(pathOf(name));
    if (!status) return std::nullopt;
    // 5 s and 250,000,000 ns give 5.25. At present-day times a double moves in steps of about a
    // quarter of a microsecond, so single nanoseconds are lost.
    return static_cast<double>(status->st_mtim.tv_sec) +
           static_cast<double>(status->st_mtim.tv_nsec) / 1e9;
}

std::optional<std::uint64_t> DirectoryStorage::size(const std::string& name) const {
    const auto status = statOf(pathOf(name));
    if (!status) return std::nullopt;
    return static_cast<std::uint64_t>(status->st_size);
}

std::optional<std::uint64_t> DirectoryStorage::freeSpace() const {
    struct statvfs volume {};
    if (::statvfs(directory_.c_str(), &volume) != 0) return std::nullopt;
    // f_bavail counts the blocks open to unprivileged users, in units of f_frsize: 1,000 blocks of
    // 4,096 bytes give 4,096,000. The cast comes first so that the product is 64 bits wide.
    return static_cast<std::uint64_t>(volume.f_bavail) * volume.f_frsize;
}

std::shared_ptr<LocalStore> DirectoryStorage::openLocalStore(const std::string& name) {
    const auto path = pathOf(name);
    if (!path) return nullptr;
    // The map holds weak pointers, so it does not keep a store open; once the last user lets go,
    // the next call opens the file anew.
    if (auto open = localStores_[name].lock()) return open;
    std::shared_ptr<LocalStore> store = SqliteLocalStore::open(*path);
    localStores_[name] = store;
    return store;
}

std::shared_ptr<const LocalStore> DirectoryStorage::readLocalStore(const std::string& name) {
    const auto path = pathOf(name);
    // Checked first, so a missing file or a refused name gives null without reaching SQLite. The
    // store opened here is read-only and is not shared through localStores_.
    if (!statOf(path)) return nullptr;
    return SqliteLocalStore::open(*path, SqliteLocalStore::Access::ReadOnly);
}

}  // namespace kelvorn::platform
