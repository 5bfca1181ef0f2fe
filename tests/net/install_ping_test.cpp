// The install ping against the real service, and its rules.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>

#include "net/my_db.hpp"
#include "platform/headless/device_profiles.hpp"
#include "platform/headless/driver/game_session.hpp"
#include "platform/storage/directory_storage.hpp"
#include "save/keys.hpp"
#include "support/loopback.hpp"
#include "support/service_process.hpp"

namespace kelvorn::testing {
namespace {

namespace fs = std::filesystem;

// The process number in the directory name keeps test processes running side by side apart.
// Service database and game storage both live in it and go when the test ends.
class InstallPing : public ::testing::Test {
  protected:
    fs::path dir = fs::temp_directory_path() / ("kelvorn-net-" + std::to_string(getpid()));
    void SetUp() override { fs::create_directories(dir); }
    void TearDown() override { fs::remove_all(dir); }

    // One launch of the game until its title has gone live and the network is quiet.
    nlohmann::json launchOnce(const std::string& host, const std::string& device = "android") {
        headless::HeadlessOptions options;
        options.device = *headless::deviceProfile(device);
        // The same place for every launch within a test, so a second launch finds the record the
        // first one left.
        options.storageDirectory = dir / "storage";
        options.render = false;
        options.network = true;
        options.assets = {KELVORN_TEST_ASSET_DIR, KELVORN_TEST_GENERATED_ASSET_DIR};
        headless::HeadlessPlatform platform(options);
        headless::GameSession game(platform, 1, {host, host});
        // The title has to come up before it sends anything. Waiting on the network straight away
        // could find it idle and stop too early.
        for (int i = 0; i < 10; ++i) platform.step();
        // A steady clock, so a change of the system time can neither cut the wait short nor
        // stretch it.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (platform.networkBusy() && std::chrono::steady_clock::now() < deadline) {
            platform.step();
            usleep(2000);
        }
        // One more step once the network is quiet, before the record is read.
        platform.step();
        return game.record();
    }
};

TEST_F(InstallPing, TheFirstTitleStartPingsOnceAndTheServiceRecordsIt) {
    ServiceProcess service(dir / "service.db");
    ASSERT_TRUE(service.running());
    EXPECT_EQ(launchOnce(service.host())["install"], 1);
    EXPECT_EQ(launchOnce(service.host())["install"], 1);  // no second ping at a later start
    const auto stats = service.stats();
    // Two launches but a single install at the service: the flag stored by the first keeps the
    // second from pinging. The Android device is counted under "other".
    EXPECT_EQ(stats["installs"]["count"], 1) << stats.dump();
    EXPECT_EQ(stats["installs"]["other"], 1);
}

TEST_F(InstallPing, OnIOSThePingCarriesOsOne) {
    ServiceProcess service(dir / "service.db");
    ASSERT_TRUE(service.running());
    launchOnce(service.host(), "ios");
    EXPECT_EQ(service.stats()["installs"]["ios"], 1);
}

TEST_F(InstallPing, AnOfflineStartWritesNothingAndTheNextStartPingsAgain) {
    const ClosedPort closed;
    ASSERT_GT(closed.port(), 0);
    const nlohmann::json offline = launchOnce("127.0.0.1:" + std::to_string(closed.port()));
    // The key must be missing altogether, not stored as 0.
    EXPECT_FALSE(offline.contains("install"));
    // The service starts only after the offline launch, so the one install it counts comes from
    // the second launch.
    ServiceProcess service(dir / "service.db");
    ASSERT_TRUE(service.running());
    EXPECT_EQ(launchOnce(service.host())["install"], 1);
    EXPECT_EQ(service.stats()["installs"]["count"], 1);
}

// Web requests whose answers the test gives.
class ScriptedRequests : public platform::WebRequests {
  public:
    // Nothing is answered here; the handlers wait until the test calls them. The id is the size
    // after adding, so ids start at 1.
    platform::RequestId get(const std::string& address,
                            platform::WebRequestHandlers handlers) override {
        addresses.push_back(address);
        pending.push_back(std::move(handlers));
        return pending.size();
    }
    // The handlers stay in the list, so a test could still answer a cancelled request.
    void cancel(platform::RequestId) override {}
    std::vector<std::string> addresses;
    std::vector<platform::WebRequestHandlers> pending;
};

TEST(MyDB, AnyCompletedAnswerEvenAnEmptyOneSetsInstallAndAFailureWritesNothing) {
    ScriptedRequests requests;
    const fs::path dir = fs::temp_directory_path() / ("kelvorn-mydb-" + std::to_string(getpid()));
    platform::DirectoryStorage storage(dir);
    // A clock that stands still, enough for a storage that asks for one.
    struct Clock : platform::Clock {
        double nowMs() const override { return 0; }
        std::int64_t unixSeconds() const override { return 0; }
    } clock;
    // The saved-object state is shared by the whole process, while storage and clock are locals of
    // this test, so it is reset before use and again before they go.
    save::MyFileObject::resetRun();
    save::MyFileObject::useStorage(storage, clock);
    auto so = save::MyFileObject::getLocal("kelvorn");
    game::MyDB::_install(requests, "127.0.0.1:1", "kelvorn", so, 2);
    game::MyDB::_install(requests, "127.0.0.1:1", "kelvorn", so, 2);
    ASSERT_EQ(requests.pending.size(), 2u);  // a ping in flight does not stop another
    // rfind from position 0 can match only at the start, so this checks the address's beginning;
    // the value after "ram=" is left open.
    EXPECT_EQ(requests.addresses[0].rfind("http://127.0.0.1:1/install/kelvorn_install.php?ram=", 0),
              0u);
    EXPECT_NE(requests.addresses[0].find("&os=2"), std::string::npos);
    // The failure is answered first, while install is still unset, so a write by the error handler
    // would show. The success that follows has an empty body and must count all the same.
    requests.pending[0].onError("connection refused");
    EXPECT_EQ(so->data.count(std::string(save::keys::install)), 0u);
    requests.pending[1].onComplete({200, ""});
    EXPECT_EQ(save::readInt(so->data, save::keys::install, 0), 1);
    save::MyFileObject::resetRun();
    fs::remove_all(dir);
}

}  // namespace
}  // namespace kelvorn::testing
