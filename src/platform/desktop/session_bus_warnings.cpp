/*
 * Routes GLib's structured log messages: write() pulls the text out of a message's fields, sends
 * mild ones about the session bus to the debug log when they come from the installing thread, and
 * hands the rest to GLib's default writer. The thread's id is stored before the writer is
 * installed, since write() compares against it.
 */
#include "platform/desktop/session_bus_warnings.hpp"

#include <glib.h>

#include <string>
#include <string_view>
#include <thread>

#include "runtime/debug_log.hpp"

namespace kelvorn::desktop {

namespace {

std::thread::id gMainThread;

std::string_view field(const GLogField* fields, gsize count, std::string_view key) {
    for (gsize i = 0; i < count; ++i) {
        if (key != fields[i].key || fields[i].value == nullptr) continue;
        const auto* text = static_cast<const char*>(fields[i].value);
        // GLib marks a nul-terminated value with a negative length; otherwise the length counts
        // bytes and no terminator may be assumed.
        return fields[i].length < 0
                   ? std::string_view(text)
                   : std::string_view(text, static_cast<std::size_t>(fields[i].length));
    }
    return {};
}

// The match is case-sensitive: "DBus" alone fits none of the three.
bool aboutTheSessionBus(std::string_view message) {
    return message.find("session bus") != std::string_view::npos ||
           message.find("dbus") != std::string_view::npos ||
           message.find("D-Bus") != std::string_view::npos;
}

GLogWriterOutput write(GLogLevelFlags level, const GLogField* fields, gsize count, gpointer data) {
    const std::string_view message = field(fields, count, "MESSAGE");
    // The debug log belongs to the game thread; other threads keep stderr.
    const bool mild = (level & (G_LOG_LEVEL_ERROR | G_LOG_LEVEL_CRITICAL)) == 0;
    if (mild && std::this_thread::get_id() == gMainThread && aboutTheSessionBus(message)) {
        debugLog("desktop: " + std::string(field(fields, count, "GLIB_DOMAIN")) + ": " +
                 std::string(message));
        return G_LOG_WRITER_HANDLED;
    }
    return g_log_writer_default(level, fields, count, data);
}

}  // namespace

void keepSessionBusWarningsInTheDebugLog() {
    gMainThread = std::this_thread::get_id();
    g_log_set_writer_func(&write, nullptr, nullptr);
}

}  // namespace kelvorn::desktop
