/*
 * Lets an address through to the launcher only after checkBrowsable() has accepted it, and logs
 * either outcome. The launcher receives the address the check returned, not the caller's text.
 */
#include "platform/desktop/browser/desktop_browser.hpp"

#include <utility>

#include "platform/desktop/browser/gio_uri_launcher.hpp"
#include "platform/web/browsable_address.hpp"
#include "runtime/debug_log.hpp"

namespace kelvorn::desktop {

namespace {

// A refused address may carry line breaks or a whole page of data; the
// log gets a short, single-line, visible form of it.
std::string forLog(const std::string& address) {
    constexpr std::size_t kShown = 200;
    std::string out;
    for (const char ch : address.substr(0, kShown)) {
        const auto c = static_cast<unsigned char>(ch);
        if (c < 0x20 || c == 0x7f) {
            static constexpr char kHex[] = "0123456789abcdef";
            out += "\\x";
            // The two halves of the byte become two digits: 0x1b gives 1 and 11, written as \x1b.
            // Bytes from 0x80 up pass unchanged, so UTF-8 text stays readable.
            out += kHex[c >> 4];
            out += kHex[c & 15];
        } else {
            out += ch;
        }
    }
    if (address.size() > kShown) out += "...";
    return out;
}

}  // namespace

DesktopBrowser::DesktopBrowser() : launcher_(&launchWithGio) {}

DesktopBrowser::DesktopBrowser(Launcher launcher) : launcher_(std::move(launcher)) {}

bool DesktopBrowser::open(const std::string& address) {
    const platform::BrowsableAddress checked = platform::checkBrowsable(address);
    if (!checked.ok) {
        debugLog("browser: refused " + forLog(address) + " (" + checked.refusal + ")");
        return false;
    }
    debugLog("browser: open " + checked.address);
    // An empty std::function would throw when called; here it counts as not handed on.
    return launcher_ && launcher_(checked.address);
}

}  // namespace kelvorn::desktop
