/*
 * Checks text byte by byte without allocating or throwing: one function decodes each UTF-8
 * sequence to judge its code point, the other admits digits only and then converts them. Empty
 * text is valid UTF-8 but not a number.
 */
#include "service/text_checks.hpp"

#include <charconv>

namespace kelvorn::service {

bool isValidUtf8(std::string_view text) {
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    const auto* end = p + text.size();
    while (p < end) {
        const unsigned char lead = *p;
        int length = 0;
        unsigned long code = 0;
        if (lead < 0x80) {
            ++p;
            continue;
        } else if ((lead & 0xE0) == 0xC0) {
            length = 2;
            code = lead & 0x1F;
        } else if ((lead & 0xF0) == 0xE0) {
            length = 3;
            code = lead & 0x0F;
        } else if ((lead & 0xF8) == 0xF0) {
            length = 4;
            code = lead & 0x07;
        } else {
            return false;
        }
        // Must come before the loop below, which would otherwise read past the end of a sequence
        // cut short.
        if (end - p < length) return false;
        for (int i = 1; i < length; ++i) {
            if ((p[i] & 0xC0) != 0x80) return false;
            code = (code << 6) | (p[i] & 0x3F);
        }
        static constexpr unsigned long kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
        // An overlong form decodes to less than its length needs: C0 80 gives 0, below 0x80, and
        // is refused.
        if (code < kSmallest[length]) return false;
        if (code >= 0xD800 && code <= 0xDFFF) return false;
        if (code > 0x10FFFF) return false;
        p += length;
    }
    return true;
}

std::optional<long> wholeNumber(std::string_view text) {
    // Nine digits reach at most 999999999, which fits a 32-bit long, so the conversion below
    // cannot overflow.
    if (text.empty() || text.size() > 9) return std::nullopt;
    for (const char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
    }
    long value = 0;
    std::from_chars(text.data(), text.data() + text.size(), value);
    return value;
}

}  // namespace kelvorn::service
