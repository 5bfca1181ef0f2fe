// Push registration: the 60-second guard, and the token reaching the real push listener.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>

#include "net/nx_push_ios.hpp"
#include "platform/headless/device_profiles.hpp"
#include "platform/headless/driver/game_session.hpp"
#include "platform/headless/headless_services.hpp"
#include "support/service_process.hpp"

namespace kelvorn::testing {
namespace {

namespace fs = std::filesystem;

// The wall clock moves only when a test adds to seconds, so the guard can be checked at exact ages
// without waiting. The millisecond clock stays at 0.
struct SettableClock : platform::Clock {
    double nowMs() const override { return 0; }
    std::int64_t unixSeconds() const override { return seconds; }
    std::int64_t seconds = 1'800'000'000;
};

// Keeps each requested address and drops the handlers, so a request made here neither completes
// nor fails. Every request gets the same id, 1.
struct NoRequests : platform::WebRequests {
    platform::RequestId get(const std::string& address, platform::WebRequestHandlers) override {
        addresses.push_back(address);
        return 1;
    }
    void cancel(platform::RequestId) override {}
    std::vector<std::string> addresses;
};

TEST(NxPushIOS, ASecondRegistrationWithinSixtySecondsOnlyLogs) {
    headless::NoticeQueue notices;
    headless::HeadlessNotifications notifications(notices, true, "<string>production</string>");
    NoRequests requests;
    SettableClock clock;
    game::NxPushIOS push(notifications, requests, clock, "127.0.0.1:1", "jp.kelvorn.kelvorn", "1");
    EXPECT_EQ(push.apn_div, "production");
    // The step's seconds add up, and the count is the running total. The first call subscribes; 59
    // seconds later nothing is added; one second more makes exactly 60 and subscribes again; 30
    // seconds after that is refused. The refused call at 59 does not restart the wait, or the
    // third step would still show 1.
    struct Step {
        std::int64_t after;
        int subscriptions;
    };
    for (const Step& s : {Step{0, 1}, Step{59, 1}, Step{1, 2}, Step{30, 2}}) {
        clock.seconds += s.after;
        push._regist();
        EXPECT_EQ(notifications.subscriptions(), s.subscriptions) << "after " << s.after;
    }
}

TEST(NxPushIOS, WithoutAnEnvironmentOrOnAnotherSystemNothingSubscribes) {
    headless::NoticeQueue notices;
    NoRequests requests;
    SettableClock clock;
    // The environment string stands inside an XML comment here, so it must not count as one.
    headless::HeadlessNotifications noEnvironment(notices, true,
                                                  "<!--<string>production</string>-->");
    game::NxPushIOS idle(noEnvironment, requests, clock, "h", "a", "1");
    idle._regist();
    EXPECT_EQ(noEnvironment.subscriptions(), 0);
    // The environment is valid this time; only the false flag keeps the subscription from
    // happening.
    headless::HeadlessNotifications unsupported(notices, false, "<string>development</string>");
    game::NxPushIOS elsewhere(unsupported, requests, clock, "h", "a", "1");
    elsewhere._regist();
    EXPECT_EQ(unsupported.subscriptions(), 0);
}

TEST(PushRegistration, TheTokenReachesThePushListenerOnceWithAllFourKeys) {
    const fs::path dir = fs::temp_directory_path() / ("kelvorn-push-" + std::to_string(getpid()));
    fs::create_directories(dir);
    {
        // The inner block destroys the game, the platform and the service, in that order, before
        // remove_all deletes the directory they were given.
        ServiceProcess service(dir / "service.db");
        ASSERT_TRUE(service.running());
        headless::HeadlessOptions options;
        options.device = *headless::deviceProfile("ios");
        options.storageDirectory = dir / "storage";
        options.render = false;
        options.network = true;
        options.assets = {KELVORN_TEST_ASSET_DIR, KELVORN_TEST_GENERATED_ASSET_DIR};
        headless::HeadlessPlatform platform(options);
        headless::GameSession game(platform, 1, {service.host(), service.pushHost()});
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        // The first 12 steps run even when the network is idle, since a request may not have
        // started yet. After them the loop ends once the network falls idle or 20 seconds have
        // passed.
        for (int i = 0;
             i < 12 || (platform.networkBusy() && std::chrono::steady_clock::now() < deadline);
             ++i) {
            platform.step();
            usleep(1000);
        }
        const auto registrations = service.stats()["registrations"];
        // Must stop the test on failure, because the next line reads the first entry.
        ASSERT_EQ(registrations["count"], 1) << registrations.dump();
        const auto& r = registrations["recent"][0];
        EXPECT_EQ(r["app_id"], "jp.kelvorn.kelvorn");
        EXPECT_EQ(r["client_id"], "1");
        EXPECT_EQ(r["apn_div"], "development");
        const std::string token = headless::HeadlessNotifications::deviceToken();
        // The statistics show only the first and last four characters of the token, so the
        // expected value is shortened the same way.
        EXPECT_EQ(r["registration_id"],
                  token.substr(0, 4) + "..." + token.substr(token.size() - 4));
    }
    fs::remove_all(dir);
}

}  // namespace
}  // namespace kelvorn::testing
