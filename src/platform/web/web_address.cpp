/*
 * Reads and resolves addresses partly by hand and partly with libcurl's URL parser. A reference is
 * trimmed, then its scheme decides the path: other schemes are returned at once, empty and
 * fragment-only references are joined to the base as text, and the rest go through libcurl. What
 * libcurl produces must then pass the same test that isWebAddress offers to callers.
 */
#include "platform/web/web_address.hpp"

#include <curl/curl.h>

#include <cctype>
#include <memory>

namespace kelvorn::platform {

namespace {

struct UrlCleanup {
    void operator()(CURLU* url) const { curl_url_cleanup(url); }
};
struct CurlText {
    void operator()(char* text) const { curl_free(text); }
};
using Url = std::unique_ptr<CURLU, UrlCleanup>;

bool isWebScheme(std::string_view scheme) {
    return scheme == "http" || scheme == "https";
}

std::string part(CURLU* url, CURLUPart which) {
    char* raw = nullptr;
    if (curl_url_get(url, which, &raw, 0) != CURLUE_OK) return {};
    const std::unique_ptr<char, CurlText> text(raw);
    return text.get();
}

// Without a '#' find returns npos, and substr then takes the whole address.
std::string withoutFragment(std::string_view address) {
    return std::string(address.substr(0, address.find('#')));
}

}  // namespace

std::string trimAddress(std::string_view address) {
    // The cast keeps bytes beyond ASCII, negative where char is signed, from counting as control
    // characters.
    const auto ignoredAround = [](char c) { return static_cast<unsigned char>(c) <= 0x20; };
    while (!address.empty() && ignoredAround(address.front())) address.remove_prefix(1);
    while (!address.empty() && ignoredAround(address.back())) address.remove_suffix(1);
    std::string out;
    out.reserve(address.size());
    for (const char c : address) {
        if (c != '\t' && c != '\n' && c != '\r') out += c;
    }
    return out;
}

std::string schemeOf(std::string_view address) {
    const std::string trimmed = trimAddress(address);
    if (trimmed.empty() || std::isalpha(static_cast<unsigned char>(trimmed[0])) == 0) return {};
    std::string scheme;
    for (const char c : trimmed) {
        const auto u = static_cast<unsigned char>(c);
        // A colon ends the scheme only if nothing but scheme characters came before it: "/a:b"
        // stops at the slash and has none, while "a.example:80" yields "a.example".
        if (c == ':') return scheme;
        if (std::isalnum(u) == 0 && c != '+' && c != '-' && c != '.') return {};
        scheme += static_cast<char>(std::tolower(u));
    }
    return {};
}

bool isWebAddress(std::string_view address) {
    const Url url(curl_url());
    if (!url || !isWebScheme(schemeOf(address))) return false;
    // Without flags libcurl refuses spaces, control characters and a missing scheme.
    if (curl_url_set(url.get(), CURLUPART_URL, std::string(address).c_str(), 0) != CURLUE_OK) {
        return false;
    }
    return !part(url.get(), CURLUPART_HOST).empty();
}

std::string resolveAddress(std::string_view base, std::string_view reference) {
    const std::string ref = trimAddress(reference);
    const std::string scheme = schemeOf(ref);
    if (!scheme.empty() && !isWebScheme(scheme)) return ref;
    // libcurl resolves these two against the base's folder; a browser stays on the page.
    if (ref.empty()) return withoutFragment(base);
    // The new fragment replaces the base's own: "/p?q#x" with "#top" gives "/p?q#top".
    if (ref.front() == '#') return withoutFragment(base) + ref;
    const Url url(curl_url());
    if (!url) return {};
    // The base goes in first because libcurl resolves a relative URL against the one the handle
    // already holds. An absolute reference skips this, so an unusable base does not spoil it.
    if (scheme.empty() &&
        curl_url_set(url.get(), CURLUPART_URL, std::string(base).c_str(), 0) != CURLUE_OK) {
        return {};
    }
    // Spaces and bytes beyond ASCII are written percent-encoded, as a browser sends them.
    if (curl_url_set(url.get(), CURLUPART_URL, ref.c_str(), CURLU_ALLOW_SPACE | CURLU_URLENCODE) !=
        CURLUE_OK) {
        return {};
    }
    std::string resolved = part(url.get(), CURLUPART_URL);
    return isWebAddress(resolved) ? resolved : std::string{};
}

}  // namespace kelvorn::platform
