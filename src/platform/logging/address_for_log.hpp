// Web addresses as the debug log may show them. A query value can be a
// credential (the push registration carries the device token), so long
// values keep only their ends, as the game logs a token everywhere else;
// control bytes never reach the log, and a huge address is cut short.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace kelvorn::platform {

// Query values longer than this are shortened to their first and last 4 characters.
inline constexpr std::size_t kLongQueryValue = 20;
// Addresses longer than this are cut there.
inline constexpr std::size_t kMaxLoggedAddress = 300;

std::string addressForLog(std::string_view address);

}  // namespace kelvorn::platform
