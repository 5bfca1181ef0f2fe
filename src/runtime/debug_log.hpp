// The debug log: diagnostics that the player never sees.
//
// Lines are kept in memory (the headless driver prints and clears them) and
// mirrored to spdlog's debug level.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace kelvorn {

void debugLog(std::string_view line);

// Lines logged since the last take, oldest first; clears the buffer.
std::vector<std::string> takeDebugLog();

}  // namespace kelvorn
