/*
 * Runs a table of web addresses through addressForLog and compares each result with the exact text
 * expected in the log, covering shortened query values, replaced control characters and a limit on
 * total length.
 */
#include "platform/logging/address_for_log.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kelvorn::platform {
namespace {

TEST(AddressForLog, LongQueryValuesKeepTheirEndsAndNothingElseChanges) {
    const std::string token(60, '7');
    const std::string tokenHex = "3f2a" + token + "e5f6";
    struct Case {
        std::string address;
        std::string logged;
    };
    // A query value of up to 20 characters stays whole; from 21 on, its first and last four remain
    // around "...", so the 68 characters of tokenHex become 11. Carriage return, line feed, escape
    // and delete each turn into one "?". The last address has 9 + 400 characters and is cut to 9 +
    // 291 = 300 before "..." is added.
    const std::vector<Case> cases = {
        {"http://127.0.0.1:8725/APN/regist.php?registration_id=" + tokenHex +
             "&app_id=jp.kelvorn.kelvorn&client_id=1&apn_div=production",
         "http://127.0.0.1:8725/APN/regist.php?registration_id=3f2a...e5f6"
         "&app_id=jp.kelvorn.kelvorn&client_id=1&apn_div=production"},
        {"http://h/p?a=" + std::string(20, 'x'), "http://h/p?a=" + std::string(20, 'x')},
        {"http://h/p?a=" + std::string(21, 'x') + "#top", "http://h/p?a=xxxx...xxxx#top"},
        {"http://h/p?flag&&b=" + tokenHex + "&", "http://h/p?flag&&b=3f2a...e5f6&"},
        {"http://h/" + tokenHex, "http://h/" + tokenHex},          // no query: nothing to shorten
        {"http://h/#?a=" + tokenHex, "http://h/#?a=" + tokenHex},  // a fragment is not a query
        {"http://h/p\r\nX-Injected: 1?a=\x1b[31m\x7f", "http://h/p??X-Injected: 1?a=?[31m?"},
        {"http://h/" + std::string(400, 'p'), "http://h/" + std::string(291, 'p') + "..."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.address);
        EXPECT_EQ(addressForLog(c.address), c.logged);
    }
}

}  // namespace
}  // namespace kelvorn::platform
