/*
 * Makes an address fit for the log in three passes: long query values are shortened, control bytes
 * become '?', and the result is cut to the maximum length. Shortening runs first, while the '?',
 * '&' and '#' that part the address are still the original ones.
 */
#include "platform/logging/address_for_log.hpp"

namespace kelvorn::platform {

namespace {

std::string shortenedValue(std::string_view value) {
    // A value of 20 characters stays whole; one of 21 becomes 4 + 3 + 4 = 11 characters.
    if (value.size() <= kLongQueryValue) return std::string(value);
    return std::string(value.substr(0, 4)) + "..." + std::string(value.substr(value.size() - 4));
}

// Every value of the query, between '=' and the next '&'.
std::string withShortValues(std::string_view address) {
    constexpr auto npos = std::string_view::npos;
    const std::size_t fragmentAt = address.find('#');
    // A '?' after the '#' belongs to the fragment and starts no query.
    const std::size_t queryAt = address.substr(0, fragmentAt).find('?');
    if (queryAt == npos) return std::string(address);
    const std::string_view query =
        address.substr(queryAt + 1, fragmentAt == npos ? npos : fragmentAt - queryAt - 1);
    std::string out(address.substr(0, queryAt + 1));
    for (std::size_t start = 0;;) {
        const std::size_t end = query.find('&', start);
        const std::string_view pair = query.substr(start, end == npos ? npos : end - start);
        // The first '=' ends the name, so "a=b=c" has the value "b=c".
        const std::size_t eq = pair.find('=');
        out += eq == npos
                   ? std::string(pair)
                   : std::string(pair.substr(0, eq + 1)) + shortenedValue(pair.substr(eq + 1));
        if (end == npos) break;
        out += '&';
        start = end + 1;
    }
    if (fragmentAt != npos) out += address.substr(fragmentAt);
    return out;
}

}  // namespace

std::string addressForLog(std::string_view address) {
    std::string out = withShortValues(address);
    for (char& c : out) {
        // Where char is signed, UTF-8 bytes would be negative and pass for control bytes without
        // this cast.
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7f) c = '?';
    }
    if (out.size() > kMaxLoggedAddress) out = out.substr(0, kMaxLoggedAddress) + "...";
    return out;
}

}  // namespace kelvorn::platform
