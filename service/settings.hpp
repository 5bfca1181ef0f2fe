// Fixed values of the service: where it listens unless told otherwise, and
// the app it serves. The game has the same host and port compiled in, so the
// defaults must not drift from the game's settings.
#pragma once

#include <chrono>
#include <string_view>

namespace kelvorn::service {

inline constexpr std::string_view kBindHost = "127.0.0.1";
inline constexpr int kDefaultPort = 8724;
inline constexpr int kDefaultPushPort = 8725;
inline constexpr std::string_view kDefaultDatabase = "kelvorn-service.db";
inline constexpr std::string_view kAppName = "kelvorn";

// Long enough that the game's 3-second give-up on the full-screen ad fires.
inline constexpr std::chrono::milliseconds kDefaultSlowDelay{4000};

// How many recorded rows of each kind the statistics list in full.
inline constexpr std::size_t kRecentRows = 100;

}  // namespace kelvorn::service
