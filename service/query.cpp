/*
 * Turns a raw query string into decoded values and stops at the first flaw with a refusal.
 * Splitting comes before decoding, so an encoded %26 inside a value never acts as a separator.
 * Pairs read before the flaw stay in values, so callers must look at refusal first.
 */
#include "service/query.hpp"

namespace kelvorn::service {

namespace {

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

bool isKeyChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

}  // namespace

std::optional<std::string> percentDecode(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '+') {
            out += ' ';
        } else if (c == '%') {
            // Both digits must lie inside the text: "%4" is refused, while "%41" passes and gives
            // 4 * 16 + 1 = 65, an "A".
            if (i + 2 >= text.size()) return std::nullopt;
            const int high = hexValue(text[i + 1]);
            const int low = hexValue(text[i + 2]);
            if (high < 0 || low < 0) return std::nullopt;
            out += static_cast<char>(high * 16 + low);
            i += 2;
        } else {
            out += c;
        }
    }
    return out;
}

// The result points into target and must not outlive its characters. A missing mark and a trailing
// one both give an empty query.
std::string_view queryOf(std::string_view target) {
    const std::size_t mark = target.find('?');
    return mark == std::string_view::npos ? std::string_view{} : target.substr(mark + 1);
}

ParsedQuery parseQuery(std::string_view raw) {
    ParsedQuery parsed;
    if (raw.size() > kMaxQueryLength) {
        parsed.refusal = "query too long";
        return parsed;
    }
    if (raw.empty()) return parsed;
    std::size_t start = 0;
    // The <= lets a trailing & be seen: after "a=1&" start is 4, equal to the size, and one more
    // pass finds the empty part. After a last part, start is size + 1 and the loop ends.
    while (start <= raw.size()) {
        const std::size_t end = std::min(raw.find('&', start), raw.size());
        const std::string_view part = raw.substr(start, end - start);
        start = end + 1;
        if (part.empty()) {
            parsed.refusal = "empty parameter";
            return parsed;
        }
        const std::size_t equals = part.find('=');
        // Only the first = splits, so "a=b=c" has the value "b=c"; without one the whole part is
        // the key.
        const std::string_view key = part.substr(0, equals);
        const std::string_view value =
            equals == std::string_view::npos ? std::string_view{} : part.substr(equals + 1);
        // Keys are ours and plain; an escaped or odd key is never one of them.
        if (key.empty() || key.size() > kMaxKeyLength) {
            parsed.refusal = "bad key";
            return parsed;
        }
        for (const char c : key) {
            if (!isKeyChar(c)) {
                parsed.refusal = "bad key";
                return parsed;
            }
        }
        auto decoded = percentDecode(value);
        if (!decoded) {
            parsed.refusal = std::string(key) + ": bad percent-encoding";
            return parsed;
        }
        // emplace leaves an existing key alone and reports false, which is how a repeat is caught.
        if (!parsed.values.emplace(std::string(key), std::move(*decoded)).second) {
            parsed.refusal = std::string(key) + ": given twice";
            return parsed;
        }
    }
    return parsed;
}

}  // namespace kelvorn::service
