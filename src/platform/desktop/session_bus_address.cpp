/*
 * Splits DBUS_SESSION_BUS_ADDRESS at its semicolons and tests the entries against the file system,
 * removing the variable once all prove dead; one doubtful entry keeps it.
 */
#include "platform/desktop/session_bus_address.hpp"

#include <cstdlib>
#include <filesystem>
#include <string>

#include "runtime/debug_log.hpp"

namespace kelvorn::desktop {

namespace {

constexpr std::string_view kPathPrefix = "unix:path=";

// One entry: unix:path=P, perhaps followed by ",key=value" pairs.
bool isMissingSocket(std::string_view entry) {
    if (!entry.starts_with(kPathPrefix)) return false;
    std::string_view path = entry.substr(kPathPrefix.size());
    path = path.substr(0, path.find(','));
    if (path.empty()) return false;
    std::error_code error;
    // A path that cannot be examined, say for lack of permission, sets error and so does not count
    // as missing.
    return !std::filesystem::exists(std::filesystem::path(path), error) && !error;
}

}  // namespace

bool namesOnlyMissingSockets(std::string_view address) {
    // Without this, the loop would run zero times and report an empty address as missing.
    if (address.empty()) return false;
    while (!address.empty()) {
        const std::size_t end = address.find(';');
        if (!isMissingSocket(address.substr(0, end))) return false;
        // A trailing semicolon just ends the loop, while an empty entry, as in "a;;b", makes the
        // answer false.
        address = end == std::string_view::npos ? std::string_view{} : address.substr(end + 1);
    }
    return true;
}

void forgetAnUnreachableSessionBus() {
    const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    if (address == nullptr || !namesOnlyMissingSockets(address)) return;
    unsetenv("DBUS_SESSION_BUS_ADDRESS");
    debugLog("desktop: the session bus address names no socket; playing without a bus");
}

}  // namespace kelvorn::desktop
