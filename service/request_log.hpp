// The line --verbose writes for one request. A request line is whatever the
// client sent: a stray space moves the whole target, query and device token
// included, into the method, and a decoded path may hold a "?" or control
// bytes that would forge log lines. So only what is known to be harmless
// is written as it came.
#pragma once

#include <string>
#include <string_view>

namespace kelvorn::service {

// How many bytes of a path that is not one of ours are written.
inline constexpr std::size_t kLoggedPathBytes = 12;

// "METHOD PATH STATUS": the method when it is one of HTTP's, else "-"; the
// path when it is one of our routes, else at most its first
// kLoggedPathBytes before any "?", non-printable bytes written as \xNN,
// and "..." when cut.
std::string requestLogLine(std::string_view method, std::string_view path, int status);

}  // namespace kelvorn::service
