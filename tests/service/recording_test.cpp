// What the service keeps: install pings with their time, ram and os, and push
// registrations with all four keys, also under parallel requests.
#include <gtest/gtest.h>

#include <atomic>
#include <set>
#include <thread>

#include "service_fixture.hpp"

namespace kelvorn::service::test {
namespace {

// Sends pings and registrations to a running service and reads back through recorded() what the
// store kept. The tests cover single rows, parallel clients, methods other than GET, a store that
// fails and hostile query text. They check counts as well as statuses, since a request may be
// answered correctly and still leave a wrong row or none. Pings go to the main port and
// registrations to the push port.
class RecordingTest : public ServiceTest {};

TEST_P(RecordingTest, InstallPingIsRecordedWithTimeRamAndOs) {
    startService();
    // The two clock readings bracket the request, so the stored time must lie between them. The
    // bounds are inclusive because all three can fall within the same millisecond.
    const auto before = Responder::systemClockMs();
    const auto result = get(kInstallPath + "?ram=4242&os=1");
    const auto after = Responder::systemClockMs();
    ASSERT_TRUE(result);
    EXPECT_EQ(result->status, 200);
    const Recorded now = recorded();
    // Must stop the test when it fails, since the next lines index the first row.
    ASSERT_EQ(now.recentInstalls.size(), 1u);
    EXPECT_EQ(now.recentInstalls[0].ram, 4242);
    EXPECT_EQ(now.recentInstalls[0].os, 1);
    EXPECT_GE(now.recentInstalls[0].receivedMs, before);
    EXPECT_LE(now.recentInstalls[0].receivedMs, after);
    // The ping was sent with os=1, which is the value counted as iOS.
    EXPECT_EQ(now.iosInstallCount, 1);
    EXPECT_EQ(now.registrationCount, 0);
}

TEST_P(RecordingTest, RegistrationReachesThePushListenerWithAllFourKeys) {
    startService();
    // The game URL-encodes every value; an encoded token must arrive decoded.
    const auto result =
        getPush(kRegistPath + "?apn_div=development&client_id=1&app_id=jp.kelvorn." +
                "kelvorn&registration_id=" + kToken.substr(0, 4) + "%61" + kToken.substr(5));
    ASSERT_TRUE(result);
    EXPECT_EQ(result->status, 200);
    const Recorded now = recorded();
    ASSERT_EQ(now.recentRegistrations.size(), 1u);
    const auto& row = now.recentRegistrations[0];
    // The request replaced the token's fifth character with "%61", the escape for "a". That is a
    // hex digit and keeps the length, so the token stays valid and only the decoding is tested.
    EXPECT_EQ(row.registration_id, kToken.substr(0, 4) + "a" + kToken.substr(5));
    EXPECT_EQ(row.app_id, "jp.kelvorn.kelvorn");
    EXPECT_EQ(row.client_id, "1");
    EXPECT_EQ(row.apn_div, "development");
    EXPECT_GT(row.receivedMs, 0);
    EXPECT_EQ(now.installCount, 0);
}

TEST_P(RecordingTest, ParallelRequestsAreAllAnsweredAndRecorded) {
    startService();
    constexpr int kThreads = 8;
    constexpr int kEach = 20;  // a ping, a registration and a page per round
    std::atomic<int> failures = 0;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        // `t` is captured by value because the loop goes on changing it while the threads run. The
        // rest is shared by reference and outlives them, as they are joined below.
        threads.emplace_back([&, t] {
            // Each thread has its own clients, so no connection is shared. `this->` is needed
            // because the local variable `service` already hides the method of that name in its
            // own initializer.
            httplib::Client service("127.0.0.1", this->service().port());
            httplib::Client push("127.0.0.1", this->service().pushPort());
            for (int i = 0; i < kEach; ++i) {
                // Gives every ping its own ram: thread 3 in round 5 sends 3 * 1000 + 5 + 1 = 3006.
                // The values stay distinct as long as kEach is at most 1000.
                const auto ping = service.Get(kInstallPath +
                                              "?ram=" + std::to_string(t * 1000 + i + 1) + "&os=2");
                const auto page = service.Get(kFooterPath + "?" + kPageQuery);
                const auto regist = push.Get(kRegistPath + "?" + kRegistQuery);
                // Pointers let the loop visit the three results without copying them. A failed
                // request has no response, so it is tested before its status is read.
                for (const auto* answer : {&ping, &page, &regist}) {
                    if (!*answer || (*answer)->status != 200) ++failures;
                }
            }
        });
    }
    for (auto& thread : threads) thread.join();
    EXPECT_EQ(failures, 0);
    const Recorded now = recorded();
    EXPECT_EQ(now.installCount, kThreads * kEach);
    EXPECT_EQ(now.registrationCount, kThreads * kEach);
    std::set<int> rams;
    for (const auto& ping : now.recentInstalls) rams.insert(ping.ram);
    // 8 * 20 = 160 distinct values show that no ping was stored twice in place of another. The
    // recent list has to be long enough to hold all 160.
    EXPECT_EQ(rams.size(), static_cast<std::size_t>(kThreads * kEach));
}

// Only GET keeps anything; a HEAD of a page is the page without its body.
TEST_P(RecordingTest, OnlyGetRecordsAndHeadIsRefusedWhereGetWouldRecord) {
    startService();
    // The counts add up over the whole table, so the order of the rows matters: the last HEAD has
    // to leave the 1 and 1 that the two GETs before it produced.
    const struct {
        bool head;
        bool push;
        std::string target;
        int status;
        std::int64_t installs;  // counts after the request
        std::int64_t registrations;
    } steps[] = {
        {true, false, kInstallPath + "?" + kInstallQuery, 405, 0, 0},
        {true, true, kRegistPath + "?" + kRegistQuery, 405, 0, 0},
        {true, false, kFooterPath + "?" + kPageQuery, 200, 0, 0},
        {false, false, kInstallPath + "?" + kInstallQuery, 200, 1, 0},
        {false, true, kRegistPath + "?" + kRegistQuery, 200, 1, 1},
        {true, false, kInstallPath + "?" + kInstallQuery, 405, 1, 1},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE((step.head ? "HEAD " : "GET ") + step.target);
        httplib::Client client("127.0.0.1", step.push ? service().pushPort() : service().port());
        const auto result =
            step.head ? client.Head(step.target.c_str()) : client.Get(step.target.c_str());
        ASSERT_TRUE(result);
        EXPECT_EQ(result->status, step.status);
        // A 405 has to say which methods the path does take.
        if (step.status == 405) {
            EXPECT_EQ(result->get_header_value("Allow"), "GET");
        }
        if (step.head) {
            EXPECT_TRUE(result->body.empty());
        }
        const Recorded now = recorded();
        EXPECT_EQ(now.installCount, step.installs);
        EXPECT_EQ(now.registrationCount, step.registrations);
    }
}

// Each table refuses a row after taking it, as a full disk or a broken
// constraint would: the insert must be undone, not just reported.
void refuseEveryRow(Backend backend, const std::string& address) {
    // RAISE(ABORT) fails the statement and undoes its changes. SQLite takes the trigger body
    // inline, whereas the PostgreSQL branch needs a function for its triggers to call.
    if (backend == Backend::Sqlite) {
        runSql(backend, address, R"sql(
            CREATE TRIGGER refuse_install AFTER INSERT ON install_ping
                BEGIN SELECT RAISE(ABORT, 'refused'); END;
            CREATE TRIGGER refuse_registration AFTER INSERT ON push_registration
                BEGIN SELECT RAISE(ABORT, 'refused'); END;)sql");
        return;
    }
    runSql(backend, address, R"sql(
        CREATE FUNCTION refuse_row() RETURNS trigger LANGUAGE plpgsql
            AS $$ BEGIN RAISE EXCEPTION 'refused'; END $$;
        CREATE TRIGGER refuse_install AFTER INSERT ON install_ping
            FOR EACH ROW EXECUTE FUNCTION refuse_row();
        CREATE TRIGGER refuse_registration AFTER INSERT ON push_registration
            FOR EACH ROW EXECUTE FUNCTION refuse_row();)sql");
}

// Removes the triggers only. On PostgreSQL the function refuse_row() stays behind, so
// refuseEveryRow() can run once per database there. PostgreSQL also wants the table named when a
// trigger is dropped.
void takeRowsAgain(Backend backend, const std::string& address) {
    runSql(backend, address,
           backend == Backend::Sqlite
               ? "DROP TRIGGER refuse_install; DROP TRIGGER refuse_registration;"
               : "DROP TRIGGER refuse_install ON install_ping; "
                 "DROP TRIGGER refuse_registration ON push_registration;");
}

TEST_P(RecordingTest, AStoreFailureAnswers500AndKeepsNothingUntilTheStoreRecovers) {
    startService();
    // The tables must exist before triggers can be put on them. The service is already running by
    // now, so it meets the failure in the middle of its work.
    refuseEveryRow(GetParam(), address());
    const auto ping = get(kInstallPath + "?" + kInstallQuery);
    const auto regist = getPush(kRegistPath + "?" + kRegistQuery);
    for (const auto* answer : {&ping, &regist}) {
        ASSERT_TRUE(*answer);
        EXPECT_EQ((*answer)->status, 500);
        // Even a failed write must not give the game something it would show as an ad.
        EXPECT_FALSE(gameTakesAsAd(titleOf((*answer)->body)));
    }
    EXPECT_TRUE(nothingRecorded());

    // The service is not restarted, so the requests that follow show that it can use its store
    // again after the errors.
    takeRowsAgain(GetParam(), address());
    EXPECT_EQ(get(kInstallPath + "?" + kInstallQuery)->status, 200);
    EXPECT_EQ(getPush(kRegistPath + "?" + kRegistQuery)->status, 200);
    const Recorded now = recorded();
    // Exactly one of each: the refused rows must not turn up later next to the new ones.
    EXPECT_EQ(now.installCount, 1);
    EXPECT_EQ(now.registrationCount, 1);
}

TEST_P(RecordingTest, SqlInjectionThroughTheQueryIsRefusedAndHarmsNothing) {
    startService();
    // Puts a row in the table first, so that there is something an injected statement could
    // destroy.
    ASSERT_EQ(get(kInstallPath + "?" + kInstallQuery)->status, 200);
    // Decoded, the values are "1); DROP TABLE install_ping; --" for ram and "2 OR 1=1" for os.
    // Neither is a whole number, so the rules must refuse both with a 400.
    const std::string attempts[] = {
        kInstallPath + "?ram=1%29%3B%20DROP%20TABLE%20install_ping%3B%20--&os=2",
        kInstallPath + "?ram=1&os=2%20OR%201%3D1",
    };
    for (const auto& attempt : attempts) EXPECT_EQ(get(attempt)->status, 400) << attempt;
    // The token decodes to a quote followed by a DELETE statement, which is not hex text. The
    // other three keys are ordinary, so the refusal is down to the token.
    EXPECT_EQ(getPush(kRegistPath + "?registration_id=%27%29%3B%20DELETE%20FROM%20push_"
                                    "registration%3B--&app_id=a&client_id=1&apn_div=production")
                  ->status,
              400);
    ASSERT_EQ(get(kInstallPath + "?" + kInstallQuery)->status, 200);
    // The pings before and after the attempts are both there. A dropped table would have failed
    // the second one, and deleted rows would have lowered the count.
    EXPECT_EQ(recorded().installCount, 2);
}

// What is kept depends on the store, so these tests run on each entry of kBackends.
INSTANTIATE_TEST_SUITE_P(Backends, RecordingTest, ::testing::ValuesIn(kBackends), backendName);

}  // namespace
}  // namespace kelvorn::service::test
