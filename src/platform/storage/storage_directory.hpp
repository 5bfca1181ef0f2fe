// Where the desktop keeps the app's private storage.
#pragma once

#include <filesystem>

namespace kelvorn::platform {

// $XDG_DATA_HOME/kelvorn, or ~/.local/share/kelvorn when XDG_DATA_HOME is
// unset, empty or relative (relative values are to be ignored). The
// directory is created by the storage that uses it, not here.
std::filesystem::path desktopStorageDirectory();

}  // namespace kelvorn::platform
