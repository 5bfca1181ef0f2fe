// Addresses on the maker's hosts. A host setting is "name[:port]" for plain
// HTTP, or may carry its own scheme ("https://name").
#pragma once

#include <string>

namespace kelvorn::game {

inline std::string serviceUrl(const std::string& host, const std::string& pathAndQuery) {
    const bool hasScheme = host.find("://") != std::string::npos;
    return (hasScheme ? host : "http://" + host) + pathAndQuery;
}

}  // namespace kelvorn::game
