#include "platform/desktop/browser/desktop_browser.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "runtime/debug_log.hpp"

namespace kelvorn::desktop {
namespace {

struct AddressCase {
    std::string address;
    std::optional<std::string> launched;  // what the launcher gets; nothing = refused
};

TEST(DesktopBrowser, OpensOnlyWellFormedWebAddresses) {
    const std::optional<std::string> refused;
    const std::vector<AddressCase> cases = {
        {"https://example.com/x", "https://example.com/x"},
        {"HTTP://EXAMPLE.com", "http://EXAMPLE.com"},
        {"hTTpS://example.com:8443/p?q=1&r=%E3%81%82#top",
         "https://example.com:8443/p?q=1&r=%E3%81%82#top"},
        {"https://[::1]:8443/", "https://[::1]:8443/"},
        {"http://127.0.0.1/ad?id=24", "http://127.0.0.1/ad?id=24"},
        {"https://例え.jp/パス", "https://例え.jp/パス"},
        {"https://example.com.", "https://example.com."},
        {"javascript:alert(1)", refused},
        {"JavaScript://example.com/%0Aalert(1)", refused},
        {"file:///etc/passwd", refused},
        {"data:text/html,<script>alert(1)</script>", refused},
        {"ftp://example.com/", refused},
        {"httpx://example.com/", refused},
        {"", refused},
        {"example.com/x", refused},
        {"//example.com/x", refused},
        {"/relative/path", refused},
        {"https:///nohost", refused},
        {"https:example.com", refused},
        {"https://", refused},
        {"https://:443/", refused},
        {"https://user:secret@example.com/", refused},
        {"https://example.com\\@evil.example/", refused},
        {"https://exa mple.com/", refused},
        {" https://example.com/", refused},
        {"https://example.com/\n", refused},
        {"https://example.com/a\tb", refused},
        {std::string("https://example.com/\0x", 22), refused},
        {"https://example.com/\x7f", refused},
        {"https://example.com/\xC2\x85", refused},
        {"https://example..com/", refused},
        {"https://.example.com/", refused},
        {"https://%zz.example/", refused},
        {"https://example.com:/", refused},
        {"https://example.com:0/", refused},
        {"https://example.com:65536/", refused},
        {"https://example.com:80a/", refused},
        {"https://[::1/", refused},
        {"https://[example.com]/", refused},
        {"https://ex<am>ple.com/", refused},
        {"https://example.com/" + std::string(9000, 'a'), refused},
    };
    for (const AddressCase& c : cases) {
        SCOPED_TRACE(c.address);
        std::vector<std::string> launched;
        DesktopBrowser browser([&](const std::string& address) {
            launched.push_back(address);
            return true;
        });
        takeDebugLog();
        EXPECT_EQ(browser.open(c.address), c.launched.has_value());
        if (c.launched) {
            EXPECT_EQ(launched, std::vector<std::string>{*c.launched});
        } else {
            EXPECT_TRUE(launched.empty());
            const auto log = takeDebugLog();
            ASSERT_EQ(log.size(), 1u);
            EXPECT_NE(log[0].find("refused"), std::string::npos);
            EXPECT_EQ(log[0].find('\n'), std::string::npos);
        }
    }
}

TEST(DesktopBrowser, ReportsALauncherThatFails) {
    DesktopBrowser browser([](const std::string&) { return false; });
    EXPECT_FALSE(browser.open("https://example.com/"));
}

}  // namespace
}  // namespace kelvorn::desktop
