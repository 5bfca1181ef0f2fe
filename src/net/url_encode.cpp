/*
 * Encodes byte by byte, so a three-byte UTF-8 character becomes three groups and a space becomes
 * %20, not a plus sign.
 */
#include "net/url_encode.hpp"

namespace kelvorn::game {

std::string urlEncode(std::string_view text) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    for (const char c : text) {
        // Where char is signed, a byte above 127 would be negative and index outside kHex.
        const auto u = static_cast<unsigned char>(c);
        const bool unreserved = (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') ||
                                (u >= '0' && u <= '9') || u == '-' || u == '_' || u == '.' ||
                                u == '~';
        if (unreserved) {
            out += c;
        } else {
            out += '%';
            out += kHex[u >> 4];
            out += kHex[u & 15];
        }
    }
    return out;
}

}  // namespace kelvorn::game
