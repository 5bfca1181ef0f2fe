/*
 * Asks GIO to open the address with the default handler, and turns GLib's error result into a bool
 * and a log line.
 */
#include "platform/desktop/browser/gio_uri_launcher.hpp"

#include <gio/gio.h>

#include <memory>

#include "runtime/debug_log.hpp"

namespace kelvorn::desktop {

namespace {

struct ErrorFree {
    void operator()(GError* error) const { g_error_free(error); }
};

}  // namespace

bool launchWithGio(const std::string& address) {
    GError* raw = nullptr;
    const bool launched = g_app_info_launch_default_for_uri(address.c_str(), nullptr, &raw) != 0;
    // Takes ownership of the error on both paths; after a success it is null and the deleter does
    // not run.
    const std::unique_ptr<GError, ErrorFree> error(raw);
    if (!launched) {
        debugLog("browser: no handler opened " + address + ": " +
                 (error ? error->message : "unknown error"));
    }
    return launched;
}

}  // namespace kelvorn::desktop
