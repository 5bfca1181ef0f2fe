/*
 * Accepts text that inet_pton can parse as an IPv4 or IPv6 address.
 */
#include "service/bind_address.hpp"

#include <arpa/inet.h>

#include <string>

namespace kelvorn::service {

bool isBindAddress(std::string_view text) {
    // inet_pton needs a terminated string, which a string_view does not promise.
    const std::string address(text);
    unsigned char parsed[sizeof(in6_addr)];
    return inet_pton(AF_INET, address.c_str(), parsed) == 1 ||
           inet_pton(AF_INET6, address.c_str(), parsed) == 1;
}

}  // namespace kelvorn::service
