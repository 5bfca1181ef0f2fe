/*
 * Picks the storage path from the environment, trying XDG_DATA_HOME, then HOME, then the user's
 * passwd entry, and finally the working directory.
 */
#include "platform/storage/storage_directory.hpp"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

namespace kelvorn::platform {

namespace {

std::filesystem::path homeDirectory() {
    // An empty HOME counts as unset; used as it is, it would give the relative path
    // .local/share/kelvorn.
    if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0') return home;
    if (const passwd* entry = getpwuid(getuid()); entry != nullptr && entry->pw_dir != nullptr) {
        return entry->pw_dir;
    }
    // No home at all: the working directory is the only place left.
    return std::filesystem::path(".");
}

}  // namespace

std::filesystem::path desktopStorageDirectory() {
    if (const char* dataHome = std::getenv("XDG_DATA_HOME"); dataHome != nullptr) {
        const std::filesystem::path path(dataHome);
        if (path.is_absolute()) return path / "kelvorn";
    }
    return homeDirectory() / ".local" / "share" / "kelvorn";
}

}  // namespace kelvorn::platform
