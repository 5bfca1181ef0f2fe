// The fault modes: what the game meets when the service is slow, missing,
// failing, out of ads or cutting connections.
#include <gtest/gtest.h>

#include "service_fixture.hpp"

namespace kelvorn::service::test {
namespace {

// Runs a live service with one fault set and checks what a client gets back. Each test fills
// ResponderSettings before startService(), sends requests through get() or getPush(), and judges
// the reply by its status, by whether gameTakesAsAd() accepts the page title, and by the counts in
// recorded(). A dropped connection shows up as a result that tests false, so it has no status or
// body to look at.
class FaultTest : public ServiceTest {};

// Accepted is for a 200 to a ping, where the title is not judged. Ad and EmptySlot both need a
// title check, and Dropped means no answer at all.
enum class Outcome { Ad, EmptySlot, Accepted, Dropped };

TEST_P(FaultTest, EachModeAnswersAsItSays) {
    const struct {
        const char* fault;
        std::string path;
        int status;  // when answered
        Outcome outcome;
        bool recorded;
    } cases[] = {
        {"404", kFooterPath, 404, Outcome::EmptySlot, false},
        {"404", kInstallPath, 404, Outcome::EmptySlot, false},
        {"404", kRegistPath, 404, Outcome::EmptySlot, false},
        {"500", kInterstitialPath, 500, Outcome::EmptySlot, false},
        {"500", kInstallPath, 500, Outcome::EmptySlot, false},
        {"no-ad", kFooterPath, 200, Outcome::EmptySlot, false},
        {"no-ad", kFullScreenPath, 200, Outcome::EmptySlot, false},
        {"no-ad", kPromotionPath, 200, Outcome::EmptySlot, false},
        {"no-ad", kInstallPath, 200, Outcome::Accepted, true},
        {"drop", kFooterPath, 0, Outcome::Dropped, false},
        {"drop", kInstallPath, 0, Outcome::Dropped, false},
        {"drop", kRegistPath, 0, Outcome::Dropped, false},
        // Limited to one path, the others are served as usual.
        {"500:/install/", kFooterPath, 200, Outcome::Ad, false},
        {"500:/install/", kInstallPath, 500, Outcome::EmptySlot, false},
        {"drop:/ad/kelvorn/kelvorn_fotter.php", kInterstitialPath, 200, Outcome::Ad, false},
        {"no-ad:/prof/", kInstallPath, 200, Outcome::Accepted, true},
    };
    // Paths without a query of their own, such as the footer, fall through to the page query.
    const auto queryFor = [](const std::string& path) {
        if (path == kInstallPath) return kInstallQuery;
        if (path == kRegistPath) return kRegistQuery;
        if (path == kPromotionPath) return kPromotionQuery;
        return kPageQuery;
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.fault) + " " + c.path);
        ResponderSettings settings;
        // The fault text must parse, because the optional is dereferenced here without a test.
        settings.faults.faults = {*parseFault(c.fault)};
        startService(settings);
        // The counts are compared before and after the request, so a row does not depend on what
        // earlier rows of the table left in the store.
        const auto before = recorded();
        const std::string target = c.path + "?" + queryFor(c.path);
        const auto result = c.path == kRegistPath ? getPush(target) : get(target);
        if (c.outcome == Outcome::Dropped) {
            EXPECT_FALSE(result);
        } else {
            ASSERT_TRUE(result);
            EXPECT_EQ(result->status, c.status);
            if (c.outcome != Outcome::Accepted) {
                EXPECT_EQ(gameTakesAsAd(titleOf(result->body)), c.outcome == Outcome::Ad);
            }
        }
        const auto after = recorded();
        // Both tables are summed, so one flag covers pings and registrations. With "no-ad" on the
        // install path the sum rises by one and the comparison gives true; with "500" it stays
        // level and gives false.
        EXPECT_EQ(after.installCount + after.registrationCount >
                      before.installCount + before.registrationCount,
                  c.recorded);
    }
}

TEST_P(FaultTest, SlowAnswersArriveWholeAfterTheDelay) {
    ResponderSettings settings;
    settings.faults.faults = {*parseFault("slow")};
    settings.faults.slowDelay = std::chrono::milliseconds(200);
    startService(settings);
    const auto page = get(kFooterPath + "?" + kPageQuery);
    ASSERT_TRUE(page);
    EXPECT_TRUE(gameTakesAsAd(titleOf(page->body)));
    const auto ping = get(kInstallPath + "?" + kInstallQuery);
    ASSERT_TRUE(ping);
    EXPECT_EQ(ping->status, 200);
    // The delay must hold back the answer without losing the ping or storing it twice.
    EXPECT_EQ(recorded().installCount, 1);
}

// A client that gives up before the delay ends sees a network error, and a
// service told to stop does not sit out the delay of a waiting answer.
TEST_P(FaultTest, SlowerThanTheClientWaitsIsAnErrorAndStopEndsTheWait) {
    ResponderSettings settings;
    settings.faults.faults = {*parseFault("slow:/app_cm/")};
    // Ten minutes is far beyond the client's patience, so a stop() that sat out the delay would
    // hang the test visibly.
    settings.faults.slowDelay = std::chrono::minutes(10);
    startService(settings);
    httplib::Client client("127.0.0.1", service().port());
    // The arguments are seconds and microseconds: 0 s plus 300,000 µs is 0.3 s.
    client.set_read_timeout(0, 300'000);
    EXPECT_FALSE(client.Get(kFullScreenPath + "?" + kPageQuery));
    // The fault covers only its path prefix, so the footer must be answered even if the abandoned
    // request is still waiting.
    EXPECT_TRUE(get(kFooterPath + "?" + kPageQuery));
    // Returning promptly is the whole check; no assertion follows.
    service().stop();
}

INSTANTIATE_TEST_SUITE_P(Sqlite, FaultTest, ::testing::Values(Backend::Sqlite), backendName);

}  // namespace
}  // namespace kelvorn::service::test
