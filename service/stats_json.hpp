// What `--stats` prints: the recorded pings and registrations as JSON, with
// device tokens shortened, since a token is a credential and statistics end
// up in terminals, logs and bug reports.
#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "service/store.hpp"

namespace kelvorn::service {

nlohmann::json statsJson(const Recorded& recorded);

// The first and last four characters with "..." between; shorter tokens are
// hidden whole.
std::string shortenedToken(std::string_view token);

// Unix milliseconds as "2024-05-01T12:34:56.789Z".
std::string isoTime(std::int64_t unixMs);

}  // namespace kelvorn::service
