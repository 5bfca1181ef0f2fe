// Which addresses may leave the game for the system browser.
//
// Ad pages hand us their links, so the check is strict: an absolute http:
// or https: address with a host, nothing the browser could read as another
// host or a script. Whitespace, control characters (also the UTF-8 C1
// ones), backslashes and user names (a favourite disguise:
// https://bank.example@evil.example) are refused.
#pragma once

#include <string>
#include <string_view>

namespace kelvorn::platform {

struct BrowsableAddress {
    bool ok = false;
    std::string address;  // when ok: the address with its scheme in lower case
    std::string refusal;  // when not: why, for the debug log
};

BrowsableAddress checkBrowsable(std::string_view address);

}  // namespace kelvorn::platform
