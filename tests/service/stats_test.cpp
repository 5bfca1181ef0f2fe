// What --stats shows: counts, recent rows, times in UTC and device tokens
// shortened.
#include <gtest/gtest.h>

#include "service/stats_json.hpp"

namespace kelvorn::service {
namespace {

// Eight characters is the edge: the first four and last four would already spell the whole token,
// so it becomes eight asterisks, while nine characters lose just the middle one, the 5. A masked
// token keeps its length, and an empty one stays empty.
TEST(ShortenedToken, KeepsFourCharactersAtEachEndAndHidesShortOnes) {
    const struct {
        const char* token;
        const char* shown;
    } cases[] = {
        {"3f2a9c04be1d77a05e6b8f13c2d4e5f6", "3f2a...e5f6"},
        {"123456789", "1234...6789"},
        {"12345678", "********"},
        {"abc", "***"},
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(shortenedToken(c.token), c.shown) << c.token;
}

TEST(IsoTime, WritesUtcWithMilliseconds) {
    EXPECT_EQ(isoTime(0), "1970-01-01T00:00:00.000Z");
    // The input counts milliseconds: 1,700,000,000 whole seconds give the date and time, and the
    // remaining 123 the fraction.
    EXPECT_EQ(isoTime(1'700'000'000'123), "2023-11-14T22:13:20.123Z");
}

TEST(StatsJson, CountsBySystemAndNeverShowsAWholeToken) {
    Recorded recorded;
    recorded.installCount = 3;
    recorded.iosInstallCount = 1;
    recorded.recentInstalls = {{1'700'000'000'123, 77, 1}};
    recorded.registrationCount = 1;
    const std::string token = "3f2a9c04be1d77a05e6b8f13c2d4e5f60718293a4b5c6d7e8f90a1b2c3d4e5f6";
    recorded.recentRegistrations = {{5, token, "jp.kelvorn.kelvorn", "1", "production"}};

    const auto json = statsJson(recorded);
    EXPECT_EQ(json["installs"]["count"], 3);
    EXPECT_EQ(json["installs"]["ios"], 1);
    // Not a field of its own in the input: 3 installs less the 1 on iOS.
    EXPECT_EQ(json["installs"]["other"], 2);
    EXPECT_EQ(json["installs"]["recent"][0]["ram"], 77);
    EXPECT_EQ(json["installs"]["recent"][0]["time"], "2023-11-14T22:13:20.123Z");
    EXPECT_EQ(json["registrations"]["recent"][0]["registration_id"], "3f2a...e5f6");
    EXPECT_EQ(json["registrations"]["recent"][0]["apn_div"], "production");
    // Searches the whole serialized text, so the full token appearing under any other key fails
    // too.
    EXPECT_EQ(json.dump().find(token), std::string::npos);
}

}  // namespace
}  // namespace kelvorn::service
