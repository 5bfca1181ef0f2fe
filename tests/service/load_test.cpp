// A bounded load from the tests: 20,000 requests over 16 keep-alive
// connections on loopback must all be answered and every ping recorded.
// How fast is a question for bench/service; here only errors count.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "service_fixture.hpp"

namespace kelvorn::service::test {
namespace {

class LoadTest : public ServiceTest {};

TEST_P(LoadTest, TwentyThousandRequestsOverSixteenConnectionsWithoutAnError) {
    constexpr int kConnections = 16;
    constexpr int kPerConnection = 1250;
    startService();
    std::atomic<int> errors = 0;
    std::atomic<int> pings = 0;
    std::vector<std::thread> clients;
    for (int c = 0; c < kConnections; ++c) {
        clients.emplace_back([&, c] {
            httplib::Client client("127.0.0.1", service().port());
            client.set_keep_alive(true);
            for (int i = 0; i < kPerConnection; ++i) {
                // One request in four is a ping that writes; the rest are
                // the page loads that make up most of the game's traffic.
                const bool ping = i % 4 == 0;
                const auto result =
                    ping ? client.Get(kInstallPath + "?ram=" + std::to_string(c * 5000 + i + 1) +
                                      "&os=" + (c % 2 == 0 ? "1" : "2"))
                         : client.Get(kFooterPath + "?app_id=24&v_no=2.0.0&airVer=3&xram=" +
                                      std::to_string(i % 1000 + 1));
                if (!result || result->status != 200) ++errors;
                if (ping) ++pings;
            }
        });
    }
    for (auto& client : clients) client.join();
    EXPECT_EQ(errors, 0);
    EXPECT_EQ(recorded().installCount, pings.load());
}

INSTANTIATE_TEST_SUITE_P(Backends, LoadTest, ::testing::ValuesIn(kBackends), backendName);

}  // namespace
}  // namespace kelvorn::service::test
