/*
 * Builds the addresses that ad views load and judges what comes back. An address gets its version
 * once, read from the descriptor's root tag, and a new cache-breaker for each load. When the view
 * wants to move on, the cache-breaker is cut off again to tell a tapped link from a redirect. The
 * only state kept between calls is the number generator behind the cache-breakers.
 */
#include "common/ad_page.hpp"

#include <cctype>
#include <charconv>
#include <cmath>
#include <exception>
#include <random>

#include "runtime/debug_log.hpp"
#include "shell/settings.hpp"

namespace kelvorn::game::ad_page {

namespace {

// Shared by the code that appends and the code that cuts, which must agree on it.
constexpr std::string_view kCacheBreaker = "&xram=";

bool isSpace(char c) {
    // The cast matters: std::isspace is undefined for a negative char, such as a UTF-8 byte where
    // char is signed.
    return std::isspace(static_cast<unsigned char>(c)) != 0;
}

// The first element's start tag, past the declaration, comments and doctype.
std::string_view rootTag(std::string_view text) {
    std::size_t at = 0;
    while ((at = text.find('<', at)) != std::string_view::npos) {
        const bool comment = text.substr(at, 4) == "<!--";
        // A comment may hold '>' itself, so only "-->" ends it.
        const std::size_t end = comment ? text.find("-->", at) : text.find('>', at);
        if (end == std::string_view::npos) return {};
        if (comment || text.substr(at, 2) == "<?" || text.substr(at, 2) == "<!") {
            at = end + 1;
            continue;
        }
        return text.substr(at, end - at);
    }
    return {};
}

// The value of the tag's xmlns attribute (not of a prefixed xmlns:name).
std::string_view defaultNamespace(std::string_view tag) {
    for (std::size_t at = tag.find("xmlns"); at != std::string_view::npos;
         at = tag.find("xmlns", at + 1)) {
        // Only a name that starts after whitespace counts, so an attribute merely ending in
        // "xmlns" is passed over.
        if (at == 0 || !isSpace(tag[at - 1])) continue;
        std::size_t i = at + 5;
        while (i < tag.size() && isSpace(tag[i])) ++i;
        // In "xmlns:name" a colon follows instead of '=', so the search goes on to the next match.
        if (i >= tag.size() || tag[i] != '=') continue;
        ++i;
        while (i < tag.size() && isSpace(tag[i])) ++i;
        if (i >= tag.size() || (tag[i] != '"' && tag[i] != '\'')) return {};
        // The value ends at the same kind of quote that opened it.
        const std::size_t end = tag.find(tag[i], i + 1);
        if (end == std::string_view::npos) return {};
        return tag.substr(i + 1, end - i - 1);
    }
    return {};
}

// What the system browser opens.
bool isWebAddress(std::string_view address) {
    return address.starts_with("http://") || address.starts_with("https://");
}

bool contains(std::string_view text, std::string_view part) {
    return text.find(part) != std::string_view::npos;
}

bool isAdNetworkClick(std::string_view target, bool homeIsNoClick) {
    if (!contains(target, settings::adNetworkMarker)) return false;
    // Without homeIsNoClick the marker anywhere in the address is enough.
    if (!homeIsNoClick) return true;
    const std::string home = settings::adNetworkHome;
    return !contains(target, "http://" + home) && !contains(target, "https://" + home);
}

// For the log: the scheme of an address, never the rest of it.
std::string schemeOf(std::string_view address) {
    const std::size_t colon = address.find(':');
    if (colon == std::string_view::npos || colon > 16) return "an address without a scheme";
    return std::string(address.substr(0, colon + 1));
}

}  // namespace

bool isNoAd(std::string_view title) {
    return title.empty() || contains(title, "404") || contains(title, "Not") ||
           contains(title, "ページが");
}

int runtimeVersionOf(std::string_view descriptor) {
    const std::string_view space = defaultNamespace(rootTag(descriptor));
    // Without a '/', rfind gives npos and adding 1 wraps to 0, so the whole namespace is tried as
    // the number.
    const std::string_view last = space.substr(space.rfind('/') + 1);
    double version = 0;
    const auto [end, error] = std::from_chars(last.data(), last.data() + last.size(), version);
    // The number must use up the whole piece: "3.9" passes, "3.9b" gives 0.
    if (last.empty() || error != std::errc() || end != last.data() + last.size()) return 0;
    // from_chars also accepts "inf" and "nan", and converting those or a huge value to int would
    // be undefined.
    if (!std::isfinite(version) || std::abs(version) >= 1e6) return 0;
    return static_cast<int>(version);
}

// The addition starts with "&", so the address must already have a query: "page?a=1" with version
// 3 becomes "page?a=1&airVer=3".
std::string withRuntimeVersion(const std::string& address, int version) {
    return address + "&airVer=" + std::to_string(version);
}

namespace {

// The cache-breakers draw from a source of their own: how many pages the ads
// load depends on the network's timing, and it must never shift the game's
// draws (a seeded run or a replayed session draws the same dishes).
int cacheBreakerNumber() {
    static std::mt19937 engine(1);
    // The remainder is 0 to 999, so adding 1 gives 1 to 1000.
    return static_cast<int>(engine() % 1000) + 1;
}

}  // namespace

void withCacheBreaker(const std::string& address, std::string& out) {
    // Twelve characters hold any 32-bit int, and to_chars writes no terminator, hence the explicit
    // end pointer.
    char number[12];
    const auto written = std::to_chars(number, number + sizeof number, cacheBreakerNumber()).ptr;
    out.assign(address);
    out.append(kCacheBreaker);
    out.append(number, written);
}

std::string_view withoutCacheBreaker(std::string_view address) {
    const std::size_t at = address.find(kCacheBreaker);
    if (at == std::string_view::npos || at == 0) return address;
    return address.substr(0, at);
}

bool mayFollow(std::string_view target, std::string_view current, const Page& page,
               bool homeIsNoClick, platform::Browser& browser, std::string_view who) {
    if (isAdNetworkClick(target, homeIsNoClick)) return true;
    const std::string_view cut = withoutCacheBreaker(current);
    // All four must hold. With adUrl "p?a=1" and adUrl_ram "p?a=1&xram=7", the view must still
    // stand at the latter; a move to either address is a reload and stays in the view.
    const bool linkFromLoadedPage = cut == page.adUrl && current == page.adUrl_ram &&
                                    target != current && target != cut && page.compFlg == 1;
    // Redirects while a page loads, say.
    if (!linkFromLoadedPage) return true;
    // The browser is asked only for web addresses; whether or not it opens the link, the view
    // stays on its page.
    const bool opened = isWebAddress(target) && browser.open(std::string(target));
    if (!opened) debugLog(std::string(who) + ": a link to " + schemeOf(target) + " is not opened");
    return false;
}

// True means only that the load began; its outcome comes later through the view's handlers.
bool startLoad(platform::WebViews& views, platform::WebView& view, const std::string& address,
               std::string_view who) {
    if (!views.available()) return false;
    try {
        view.load(address);
    } catch (const std::exception& e) {
        debugLog(std::string(who) + ": the page cannot be loaded: " + e.what());
        return false;
    }
    return true;
}

}  // namespace kelvorn::game::ad_page
