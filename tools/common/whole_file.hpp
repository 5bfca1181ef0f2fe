// Files the tools write whole or not at all.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace kelvorn::tools {

// Writes `text` to a temporary file beside `file` and renames it over, so
// that a failed or interrupted write never leaves half a file. On failure
// the temporary file is removed and `reason` says why, where the system did.
bool writeWhole(const std::filesystem::path& file, std::string_view text, std::string& reason);

}  // namespace kelvorn::tools
