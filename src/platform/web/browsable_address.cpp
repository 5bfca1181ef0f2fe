/*
 * Decides whether an address is a web link that may be opened, and returns either the reason for
 * refusing it or the address with its scheme in lower case. checkBrowsable() tests the whole
 * string first, then cuts out the scheme and the authority. isAuthority() splits the authority
 * into host and port and has isRegName() or isIpLiteral() judge the host. Path, query and fragment
 * face only the tests made on the whole string.
 */
#include "platform/web/browsable_address.hpp"

#include <algorithm>
#include <cctype>
#include <charconv>

namespace kelvorn::platform {

namespace {

// Longer than any link an ad needs; anything longer is not a link.
constexpr std::size_t kMaxLength = 8192;

BrowsableAddress refuse(std::string why) {
    return {false, {}, std::move(why)};
}

bool isAsciiAlnum(unsigned char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}
bool isHex(unsigned char c) {
    return std::isxdigit(c) != 0;
}

// Control characters, space and DEL; also U+0080..U+009F, which UTF-8
// writes as C2 80..C2 9F.
bool hasControlOrSpace(std::string_view s) {
    for (std::size_t i = 0; i < s.size(); ++i) {
        const auto c = static_cast<unsigned char>(s[i]);
        if (c <= 0x20 || c == 0x7f) return true;
        if (c == 0xc2 && i + 1 < s.size()) {
            const auto next = static_cast<unsigned char>(s[i + 1]);
            if (next >= 0x80 && next <= 0x9f) return true;
        }
    }
    return false;
}

// A registered name: letters, digits, "-._~", percent escapes and
// non-ASCII bytes (international names), in non-empty dot-separated labels
// (a final dot is allowed).
bool isRegName(std::string_view host) {
    // This lets "a.b." through but refuses ".", ".a" and "a..b".
    if (host.empty() || host.front() == '.' || host.find("..") != std::string_view::npos) {
        return false;
    }
    for (std::size_t i = 0; i < host.size(); ++i) {
        const auto c = static_cast<unsigned char>(host[i]);
        if (c == '%') {
            // In "a%4" the percent sign is at 1 and the size is 3, so 1 + 2 >= 3 refuses it before
            // reading past the end.
            if (i + 2 >= host.size() || !isHex(host[i + 1]) || !isHex(host[i + 2])) return false;
            i += 2;
        } else if (!isAsciiAlnum(c) && c != '-' && c != '.' && c != '_' && c != '~' && c < 0x80) {
            return false;
        }
    }
    return true;
}

// "[...]" holding an IPv6 address: hex digits, colons and dots.
bool isIpLiteral(std::string_view host) {
    // The shortest literal is "[::]", four characters.
    if (host.size() < 4 || host.front() != '[' || host.back() != ']') return false;
    const std::string_view inner = host.substr(1, host.size() - 2);
    return std::all_of(inner.begin(), inner.end(), [](char c) {
        return isHex(static_cast<unsigned char>(c)) || c == ':' || c == '.';
    });
}

// The whole text must be a number: "80a" stops before the end, "70000" is out of range, and
// "000080" is too long although its value would fit.
bool isPort(std::string_view port) {
    unsigned value = 0;
    const auto [end, error] = std::from_chars(port.data(), port.data() + port.size(), value);
    return !port.empty() && port.size() <= 5 && error == std::errc{} &&
           end == port.data() + port.size() && value >= 1 && value <= 65535;
}

bool isAuthority(std::string_view authority) {
    std::string_view host = authority;
    std::string_view port;
    // Kept apart from port so that "host:" is refused for its empty port while "host" passes.
    bool hasPort = false;
    if (!authority.empty() && authority.front() == '[') {
        // An IPv6 address has colons of its own, so the bracket, not the last colon, marks where
        // the host ends.
        const std::size_t close = authority.find(']');
        if (close == std::string_view::npos) return false;
        host = authority.substr(0, close + 1);
        const std::string_view rest = authority.substr(close + 1);
        if (!rest.empty()) {
            if (rest.front() != ':') return false;
            hasPort = true;
            port = rest.substr(1);
        }
        if (!isIpLiteral(host)) return false;
    } else {
        // With "a:b:80" the host becomes "a:b", which isRegName() refuses for its colon.
        if (const std::size_t colon = authority.rfind(':'); colon != std::string_view::npos) {
            host = authority.substr(0, colon);
            port = authority.substr(colon + 1);
            hasPort = true;
        }
        if (!isRegName(host)) return false;
    }
    return !hasPort || isPort(port);
}

}  // namespace

BrowsableAddress checkBrowsable(std::string_view address) {
    if (address.empty()) return refuse("empty address");
    if (address.size() > kMaxLength) return refuse("address too long");
    if (hasControlOrSpace(address)) return refuse("control character or space in the address");
    // Browsers commonly read a backslash in such addresses as a slash, which would end the host at
    // another place than the split below.
    if (address.find('\\') != std::string_view::npos) return refuse("backslash in the address");

    const std::size_t colon = address.find(':');
    if (colon == std::string_view::npos) return refuse("relative address");
    std::string scheme(address.substr(0, colon));
    std::transform(scheme.begin(), scheme.end(), scheme.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (scheme != "http" && scheme != "https") return refuse("not an http or https address");

    const std::string_view rest = address.substr(colon + 1);
    if (rest.substr(0, 2) != "//") return refuse("no host in the address");
    const std::string_view afterSlashes = rest.substr(2);
    const std::string_view authority = afterSlashes.substr(0, afterSlashes.find_first_of("/?#"));
    if (authority.empty()) return refuse("no host in the address");
    if (authority.find('@') != std::string_view::npos) return refuse("user name in the address");
    if (!isAuthority(authority)) return refuse("malformed host or port");

    return {true, scheme + ":" + std::string(rest), {}};
}

}  // namespace kelvorn::platform
