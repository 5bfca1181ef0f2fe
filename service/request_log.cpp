/*
 * Builds the log line of one request by comparing the method and the path with fixed lists. A path
 * that matches no route goes through shortenedPath, which cuts and escapes it.
 */
#include "service/request_log.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <array>

#include "service/routes.hpp"

namespace kelvorn::service {

namespace {

constexpr std::array<std::string_view, 10> kMethods = {
    "GET", "HEAD", "POST", "PUT", "DELETE", "OPTIONS", "PATCH", "CONNECT", "TRACE", "PRI"};

bool isRoute(std::string_view path) {
    return std::any_of(std::begin(kRoutes), std::end(kRoutes),
                       [path](const Route& route) { return route.path == path; });
}

std::string shortenedPath(std::string_view path) {
    const std::string_view beforeQuery = path.substr(0, path.find('?'));
    // Cut before escaping, so the limit counts the client's bytes: twelve control bytes still
    // become 48 characters.
    const std::string_view kept = beforeQuery.substr(0, kLoggedPathBytes);
    std::string out;
    for (const char c : kept) {
        const auto byte = static_cast<unsigned char>(c);
        // The backslash is escaped too, so that a path holding the literal text \x0a cannot be
        // taken for an escaped newline.
        if (byte > 0x20 && byte < 0x7F && c != '\\') {
            out += c;
        } else {
            out += fmt::format("\\x{:02x}", byte);
        }
    }
    // A dropped query also counts as a cut: "/index?a=1" becomes "/index...".
    if (kept.size() < beforeQuery.size() || beforeQuery.size() < path.size()) out += "...";
    return out;
}

}  // namespace

std::string requestLogLine(std::string_view method, std::string_view path, int status) {
    const bool known = std::find(kMethods.begin(), kMethods.end(), method) != kMethods.end();
    const std::string shownPath = isRoute(path) ? std::string(path) : shortenedPath(path);
    return fmt::format("{} {} {}", known ? method : "-", shownPath.empty() ? "-" : shownPath,
                       status);
}

}  // namespace kelvorn::service
