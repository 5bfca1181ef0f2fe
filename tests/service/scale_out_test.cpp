// Several kelvorn-service processes on one database, as behind a load
// balancer: they start at the same moment on a database without tables,
// share the traffic, and every ping and registration answered 200 is kept
// exactly once, since no process keeps any count of its own.
#include <gtest/gtest.h>
#include <httplib.h>

#include <atomic>
#include <thread>

#include "backend.hpp"
#include "program.hpp"
#include "service_fixture.hpp"

namespace kelvorn::service::test {
namespace {

class ScaleOutTest : public BackendTest {};

TEST_P(ScaleOutTest, TwoProcessesOnOneDatabaseKeepEveryRequestExactlyOnce) {
    constexpr int kClients = 8;
    constexpr int kRounds = 150;  // a ping to each process per round, a registration to one
    const std::vector<std::string> args = {"--port", "0", "--push-port", "0", "--db", address()};
    Program first(args);
    Program second(args);
    const Ports ports[] = {readPorts(first), readPorts(second)};
    ASSERT_GT(ports[0].port, 0) << "the first process did not start";
    ASSERT_GT(ports[1].port, 0) << "the second process did not start";

    std::atomic<int> failures = 0;
    std::vector<std::thread> clients;
    for (int c = 0; c < kClients; ++c) {
        clients.emplace_back([&, c] {
            httplib::Client services[] = {httplib::Client("127.0.0.1", ports[0].port),
                                          httplib::Client("127.0.0.1", ports[1].port)};
            httplib::Client push("127.0.0.1", ports[c % 2].push);
            for (int i = 0; i < kRounds; ++i) {
                for (auto& service : services) {
                    const auto ping = service.Get(
                        kInstallPath + "?ram=" + std::to_string(c * 1000 + i + 1) + "&os=2");
                    if (!ping || ping->status != 200) ++failures;
                }
                const auto regist = push.Get(kRegistPath + "?" + kRegistQuery);
                if (!regist || regist->status != 200) ++failures;
            }
        });
    }
    for (auto& client : clients) client.join();
    EXPECT_EQ(first.signalAndWait(SIGTERM), 0);
    EXPECT_EQ(second.signalAndWait(SIGTERM), 0);

    EXPECT_EQ(failures, 0);
    const Recorded kept = openStore(address())->recorded(0);
    EXPECT_EQ(kept.installCount, 2 * kClients * kRounds);
    EXPECT_EQ(kept.registrationCount, kClients * kRounds);
}

INSTANTIATE_TEST_SUITE_P(Backends, ScaleOutTest, ::testing::ValuesIn(kBackends), backendName);

}  // namespace
}  // namespace kelvorn::service::test
