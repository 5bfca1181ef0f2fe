// Every query value is checked: a malformed request gets 400 with a short
// reason, reads as an empty slot to the game, and leaves nothing recorded.
#include <gtest/gtest.h>

#include "service_fixture.hpp"

namespace kelvorn::service::test {
namespace {

// Adds nothing to the fixture; it gives these tests a suite name of their own to instantiate.
class ValidationTest : public ServiceTest {};

// One request to refuse. The query is already percent-encoded and goes after the "?" unchanged.
struct Bad {
    std::string path;
    std::string query;
    std::string reason;  // the reason the answer must give
};

// Joins the values without encoding them, so a case can pass a broken escape such as "%zz" or an
// empty value. The same holds for the two helpers below. Queries with a missing, repeated or
// unknown key are written out by hand instead.
std::string pingWith(const std::string& ram, const std::string& os) {
    return "ram=" + ram + "&os=" + os;
}

std::string registWith(const std::string& token, const std::string& appId,
                       const std::string& clientId, const std::string& div) {
    return "registration_id=" + token + "&app_id=" + appId + "&client_id=" + clientId +
           "&apn_div=" + div;
}

// Holds the four keys that the footer, interstitial and full-screen pages take. The promotion page
// also needs width and height, so its cases append those to kPageQuery.
std::string pageWith(const std::string& appId, const std::string& version,
                     const std::string& airVer, const std::string& xram) {
    return "app_id=" + appId + "&v_no=" + version + "&airVer=" + airVer + "&xram=" + xram;
}

const std::string kApp = "jp.kelvorn.kelvorn";
// Percent-decodes to 1'; DROP TABLE install_ping;-- and so begins like a number. The escapes keep
// the quote, spaces and semicolons inside the one value.
const std::string kInjection = "1%27%3B%20DROP%20TABLE%20install_ping%3B--";

// The reasons also pin which check answers first when several could. An empty query lacks both ram
// and os, and ram is named; "%FF" is no number either, but is reported as not UTF-8; 3000 digits
// are stopped by the length of the query before ram is judged. A value can also fail on its form
// alone: "0000000012" equals 12, which is in range, yet its ten characters are refused as not a
// whole number.
const std::vector<Bad>& badRequests() {
    // Built on the first call, from within a running test, when the namespace-scope strings it
    // joins have been initialized.
    static const std::vector<Bad> cases = {
        // Missing keys.
        {kInstallPath, "", "ram: missing"},
        {kInstallPath, "os=2", "ram: missing"},
        {kInstallPath, "ram=12", "os: missing"},
        {kRegistPath, "app_id=" + kApp + "&client_id=1&apn_div=production",
         "registration_id: missing"},
        {kRegistPath, "registration_id=" + kToken + "&client_id=1&apn_div=production",
         "app_id: missing"},
        {kRegistPath, "registration_id=" + kToken + "&app_id=" + kApp + "&apn_div=production",
         "client_id: missing"},
        {kRegistPath, "registration_id=" + kToken + "&app_id=" + kApp + "&client_id=1",
         "apn_div: missing"},
        {kFooterPath, "app_id=24&v_no=2.0.0&airVer=3", "xram: missing"},
        {kPromotionPath, kPageQuery + "&height=1016", "width: missing"},
        // Not numbers, or numbers out of range.
        {kInstallPath, pingWith("abc", "2"), "ram: not a whole number"},
        {kInstallPath, pingWith("-5", "2"), "ram: not a whole number"},
        {kInstallPath, pingWith("1.5", "2"), "ram: not a whole number"},
        {kInstallPath, pingWith("%2B5", "2"), "ram: not a whole number"},
        {kInstallPath, pingWith("", "2"), "ram: not a whole number"},
        {kInstallPath, pingWith("0", "2"), "ram: out of range"},
        {kInstallPath, pingWith("100000", "2"), "ram: out of range"},
        {kInstallPath, pingWith("12", "3"), "os: out of range"},
        {kInstallPath, pingWith("12", "0"), "os: out of range"},
        {kFooterPath, pageWith("x", "2.0.0", "3", "7"), "app_id: not a whole number"},
        {kFooterPath, pageWith("24", "2.0.0", "3", "0"), "xram: out of range"},
        {kFooterPath, pageWith("24", "2.0.0", "3", "1001"), "xram: out of range"},
        {kInterstitialPath, pageWith("24", "2.0.0", "-1", "7"), "airVer: not a whole number"},
        {kFullScreenPath, pageWith("24", "2..0", "3", "7"), "v_no: not a version"},
        {kFullScreenPath, pageWith("24", "", "3", "7"), "v_no: empty"},
        {kPromotionPath, kPageQuery + "&width=99999&height=1016", "width: out of range"},
        {kPromotionPath, kPageQuery + "&width=620&height=tall", "height: not a whole number"},
        {kRegistPath, registWith(kToken, kApp, "one", "production"), "client_id: bad character"},
        {kRegistPath, registWith(kToken, kApp, "1", "staging"), "apn_div: not an accepted value"},
        {kRegistPath, registWith(kToken, kApp, "1", "PRODUCTION"),
         "apn_div: not an accepted value"},
        // Overlong values.
        {kInstallPath, pingWith("0000000012", "2"), "ram: not a whole number"},
        {kInstallPath, pingWith(std::string(3000, '1'), "2"), "query too long"},
        {kRegistPath, registWith(std::string(202, 'a'), kApp, "1", "production"),
         "registration_id: too long"},
        {kRegistPath, registWith("abcd", kApp, "1", "production"), "registration_id: too short"},
        {kRegistPath, registWith(kToken, std::string(101, 'a'), "1", "production"),
         "app_id: too long"},
        {kRegistPath, registWith(kToken, kApp, "1234567890", "production"), "client_id: too long"},
        {kFooterPath, pageWith("24", "2.0.0.0.0.0", "3", "7"), "v_no: not a version"},
        {kFooterPath, pageWith("24", std::string(17, '1'), "3", "7"), "v_no: too long"},
        // SQL metacharacters.
        {kInstallPath, pingWith(kInjection, "2"), "ram: not a whole number"},
        {kRegistPath,
         registWith("%27%3B%20DROP%20TABLE%20push_registration%3B%20--", kApp, "1", "production"),
         "registration_id: bad character"},
        {kRegistPath, registWith(kToken, "x%27%20OR%20%271%27%3D%271", "1", "production"),
         "app_id: bad character"},
        {kRegistPath, registWith(kToken, kApp, "1%3B--", "production"), "client_id: bad character"},
        {kRegistPath, registWith(kToken, kApp, "1", "production%27--"),
         "apn_div: not an accepted value"},
        {kFooterPath, pageWith("24", "2.0.0%27--", "3", "7"), "v_no: not a version"},
        // Bad UTF-8 and bad escapes.
        {kInstallPath, pingWith("%FF", "2"), "ram: not UTF-8"},
        {kRegistPath, registWith(kToken, "jp%C3%28", "1", "production"), "app_id: not UTF-8"},
        {kRegistPath, registWith(kToken + "%ED%A0%80", kApp, "1", "production"),
         "registration_id: not UTF-8"},
        {kFooterPath, pageWith("24", "2.0.0%C0%AF", "3", "7"), "v_no: not UTF-8"},
        {kInstallPath, pingWith("12", "%zz"), "os: bad percent-encoding"},
        // Anything that is not exactly one of each known key.
        {kInstallPath, kInstallQuery + "&extra=1", "unknown key"},
        {kInstallPath, "ram=12&ram=13&os=2", "ram: given twice"},
        {kInstallPath, kInstallQuery + "&", "empty parameter"},
        {kRegistPath, kRegistQuery + "&os=2", "unknown key"},
        {kFooterPath, kPageQuery + "&width=620", "unknown key"},
    };
    return cases;
}

TEST_P(ValidationTest, RefusesMalformedQueriesAndRecordsNothing) {
    startService();
    for (const auto& bad : badRequests()) {
        const auto target = bad.path + "?" + bad.query;
        // Registrations go to the push listener, all other paths to the service listener.
        const auto result = bad.path == kRegistPath ? getPush(target) : get(target);
        // Stops the test when no answer came, because the lines below dereference the result. The
        // EXPECT checks let the remaining cases run, so each of them prints its target.
        ASSERT_TRUE(result) << target;
        EXPECT_EQ(result->status, 400) << target;
        // The surrounding tags make the whole paragraph match: "app_id: too long" would not pass
        // if the page added words to it.
        EXPECT_NE(result->body.find("<p>" + bad.reason + "</p>"), std::string::npos)
            << target << "\n"
            << result->body;
        // The game goes by the title, so the 400 status alone is not enough: the error page needs
        // a title that the game rejects.
        EXPECT_FALSE(gameTakesAsAd(titleOf(result->body))) << target;
    }
    // Checked once after all the cases, so a failure tells that something was recorded but not by
    // which request.
    EXPECT_TRUE(nothingRecorded());
}

// Counterpart of the refused table, with values on the accepting side of the same limits. For ram,
// 1 and 99999 pass here while 0 and 100000 are refused there; for xram it is 1 and 1000 against 0
// and 1001. A change to a limit therefore needs both tests changed.
TEST_P(ValidationTest, AcceptsTheEdgesOfEveryRangeInAnyKeyOrder) {
    startService();
    // The third ping swaps the keys, and "007" shows that leading zeros are accepted in a short
    // value.
    const std::string pings[] = {pingWith("1", "1"), pingWith("99999", "2"), "os=2&ram=5",
                                 pingWith("007", "1")};
    for (const auto& query : pings) {
        const auto result = get(kInstallPath + "?" + query);
        ASSERT_TRUE(result) << query;
        EXPECT_EQ(result->status, 200) << query;
    }
    // Shortest and longest values: a token of 16 or 200 characters, an app_id of 1 or 100, a
    // client_id of one or nine digits. One more character in the app_id or client_id is refused in
    // the table above. The second token also covers upper-case letters.
    const std::string registrations[] = {
        registWith(std::string(16, 'a'), "a", "1", "development"),
        registWith(std::string(200, 'F'), std::string(100, 'b'), "999999999", "production"),
    };
    for (const auto& query : registrations) {
        const auto result = getPush(kRegistPath + "?" + query);
        ASSERT_TRUE(result) << query;
        EXPECT_EQ(result->status, 200) << query;
    }
    // The versions run from one number to four. The last query lists its keys in exactly the
    // reverse of the order used by the one before it, and joins the largest height and width tried
    // here with the smallest xram and airVer.
    const std::pair<std::string, std::string> pages[] = {
        {kFooterPath, pageWith("1", "2", "0", "1")},
        {kInterstitialPath, pageWith("99999", "10.20.30.40", "999", "1000")},
        {kPromotionPath, kPageQuery + "&width=200&height=200"},
        {kPromotionPath, "height=4000&width=2000&xram=1&airVer=0&v_no=2.0.0&app_id=24"},
    };
    for (const auto& [path, query] : pages) {
        const auto result = get(path + "?" + query);
        ASSERT_TRUE(result) << path << "?" << query;
        EXPECT_EQ(result->status, 200) << path << "?" << query;
    }
    // Four pings and two registrations were sent; the page requests must add nothing to either
    // count.
    const Recorded now = recorded();
    EXPECT_EQ(now.installCount, 4);
    EXPECT_EQ(now.registrationCount, 2);
}

// A parameterized suite runs only through an instantiation. This one repeats both tests for each
// entry of kBackends, so the back-ends must agree on every reason and limit.
INSTANTIATE_TEST_SUITE_P(Backends, ValidationTest, ::testing::ValuesIn(kBackends), backendName);

}  // namespace
}  // namespace kelvorn::service::test
