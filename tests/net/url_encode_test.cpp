// Query values as the game sends them: everything but the unreserved
// characters escaped, so a value can never end its key or start another.
#include "net/url_encode.hpp"

#include <gtest/gtest.h>

#include <string>

namespace kelvorn::game {
namespace {

TEST(UrlEncode, EscapesAllButTheUnreservedCharacters) {
    const struct {
        std::string text;
        std::string encoded;
    } cases[] = {
        {"", ""},
        {"AZaz09", "AZaz09"},
        {"-_.~", "-_.~"},
        {"a b", "a%20b"},
        {"&=", "%26%3D"},
        {"a=1&b=2", "a%3D1%26b%3D2"},
        {"+%?#/", "%2B%25%3F%23%2F"},
        {"粉", "%E7%B2%89"},
        {"石臼の声", "%E7%9F%B3%E8%87%BC%E3%81%AE%E5%A3%B0"},
        {std::string("\0\n\x7f\xff", 4), "%00%0A%7F%FF"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(urlEncode(c.text), c.encoded) << c.text;
    }
}

}  // namespace
}  // namespace kelvorn::game
