// The address the listeners bind to, as told on the command line. Only a
// numeric address is taken: a host name would be looked up, and might
// resolve to an address nobody meant to expose.
#pragma once

#include <string_view>

namespace kelvorn::service {

// True for a numeric IPv4 ("127.0.0.1", "0.0.0.0") or IPv6 ("::1", "::")
// address.
bool isBindAddress(std::string_view text);

}  // namespace kelvorn::service
