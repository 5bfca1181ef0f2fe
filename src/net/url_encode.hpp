// Percent-encoding of query values (RFC 3986: unreserved characters stay).
#pragma once

#include <string>
#include <string_view>

namespace kelvorn::game {

std::string urlEncode(std::string_view text);

}  // namespace kelvorn::game
