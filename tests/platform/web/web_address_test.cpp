/*
 * Checks resolveAddress, which turns an href on a page into the address it leads to, and
 * isWebAddress, which tells whether a text is already a complete http or https address. Each runs
 * over a table of inputs, and the input is added to a failure's message to show which row broke.
 */
#include "platform/web/web_address.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kelvorn::platform {
namespace {

// The query and the fragment are here for the cases that point back to the page: an empty href
// keeps the query but drops #top, and #bottom replaces it.
constexpr const char* kPage = "http://127.0.0.1:8724/ad/kelvorn/kelvorn_fotter.php?app_id=24#top";

// Where a tap on each href of a page at kPage leads, as a browser reads them.
TEST(ResolveAddress, ReadsHrefsAsABrowserDoes) {
    struct Case {
        std::string href;
        std::string expected;
    };
    // An href that cannot be read gives an empty string, as with the port 99999, which is above
    // the limit of 65535.
    const std::vector<Case> cases = {
        {"/prof/index_ver3.php", "http://127.0.0.1:8724/prof/index_ver3.php"},
        {"other.php?x=1", "http://127.0.0.1:8724/ad/kelvorn/other.php?x=1"},
        {"../up", "http://127.0.0.1:8724/ad/up"},
        {"//store.example/app/1", "http://store.example/app/1"},
        {"HTTPS://Store.example/a b", "https://Store.example/a%20b"},
        {"  https://store.example/x\n", "https://store.example/x"},
        // The page itself, not its folder.
        {"", "http://127.0.0.1:8724/ad/kelvorn/kelvorn_fotter.php?app_id=24"},
        {"#bottom", "http://127.0.0.1:8724/ad/kelvorn/kelvorn_fotter.php?app_id=24#bottom"},
        // Other schemes stay as written, whatever a browser ignores removed.
        {"javascript:void(0)", "javascript:void(0)"},
        {" java\tscript:alert(1)", "javascript:alert(1)"},
        {"mailto:a@example.com", "mailto:a@example.com"},
        {"http://[", ""},
        {"https://host:99999/", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.href);
        EXPECT_EQ(resolveAddress(kPage, c.href), c.expected);
    }
}

TEST(IsWebAddress, OnlyAbsoluteHttpAndHttpsWithAHost) {
    for (const char* yes : {"http://127.0.0.1:8724/x", "HTTPS://store.example"}) {
        EXPECT_TRUE(isWebAddress(yes)) << yes;
    }
    // Nothing is repaired here: the space in the path is refused, though resolveAddress would
    // write it as %20.
    for (const char* no : {"file:///etc/passwd", "javascript:alert(1)", "data:text/html,<b>x",
                           "/relative", "http://", "ftp://host/x", "http://host/a b", ""}) {
        EXPECT_FALSE(isWebAddress(no)) << no;
    }
}

}  // namespace
}  // namespace kelvorn::platform
