// Clients that hold connections without finishing a request: a head
// dribbled a byte at a time, a head without end, and one client opening more
// connections than its share of the workers. Each case uses a handful of
// connections on loopback.
#include <gtest/gtest.h>

#include <memory>
#include <thread>
#include <vector>

#include "raw_connection.hpp"
#include "service_fixture.hpp"

namespace kelvorn::service::test {
namespace {

using namespace std::chrono_literals;

const std::string kHeadStart = "GET " + kFooterPath + "?" + kPageQuery + " HTTP/1.1\r\n";

// A request head that never ends, sent one byte per step: every byte comes
// long before the read time-out, which alone would never end it.
class Dribbler {
  public:
    explicit Dribbler(int port, const char* from = "127.0.0.1") : connection_(port, from) {}

    bool connected() const { return connection_.connected(); }
    bool cut() const { return cut_; }
    // Sends the next byte; false once the service has cut the connection.
    bool step() {
        if (cut_) return false;
        static const std::string kFiller = "X-Slow: 1\r\n";
        const char next = sent_ < kHeadStart.size()
                              ? kHeadStart[sent_]
                              : kFiller[(sent_ - kHeadStart.size()) % kFiller.size()];
        ++sent_;
        cut_ = !connection_.send(std::string(1, next)) || connection_.closedWithin(0ms);
        return !cut_;
    }
    std::size_t sent() const { return sent_; }

  private:
    RawConnection connection_;
    std::size_t sent_ = 0;
    bool cut_ = false;
};

class SlowClientTest : public ServiceTest {};

TEST_P(SlowClientTest, AHeadDribbledAByteAtATimeIsCutWhenItsTimeIsUp) {
    ServiceOptions options;
    options.limits.request.time = 300ms;
    startServiceWith(options);
    Dribbler slow(service().port());
    ASSERT_TRUE(slow.connected());
    // Up to ten seconds of dribbling, thirty times the head's time.
    for (int i = 0; i < 500 && slow.step(); ++i) std::this_thread::sleep_for(20ms);
    EXPECT_TRUE(slow.cut()) << "still reading after " << slow.sent() << " bytes";
    const auto page = get(kFooterPath + "?" + kPageQuery);
    ASSERT_TRUE(page);
    EXPECT_EQ(page->status, 200);
}

TEST_P(SlowClientTest, AHeadWithoutEndIsCutAtItsSize) {
    ServiceOptions options;
    options.limits.request.time = 60s;  // so that only the size can end it
    startServiceWith(options);
    RawConnection greedy(service().port());
    ASSERT_TRUE(greedy.connected());
    const std::string line = "X-Filler: " + std::string(4000, 'a') + "\r\n";
    bool cut = !greedy.send(kHeadStart);
    // Far more than the socket buffers on both sides hold, so only a
    // service that reads on and on takes it all.
    std::size_t sent = 0;
    for (; sent < 16 * 1024 * 1024 && !cut; sent += line.size()) cut = !greedy.send(line);
    EXPECT_TRUE(cut) << "took " << sent << " bytes of one head";
}

TEST_P(SlowClientTest, OneClientHoldsAtMostItsShareAndOthersAreStillAnswered) {
    ServiceOptions options;
    options.threads = 4;
    options.limits.perClient = 2;
    options.limits.request.time = 60s;  // so that only the share can help
    startServiceWith(options);
    constexpr std::size_t kSlow = 6;
    std::vector<std::unique_ptr<Dribbler>> slow;
    for (std::size_t i = 0; i < kSlow; ++i) {
        slow.push_back(std::make_unique<Dribbler>(service().port(), "127.0.0.2"));
        ASSERT_TRUE(slow.back()->connected());
    }
    // Those beyond the share are cut at once, the others dribble on.
    const auto cutCount = [&] {
        std::size_t cut = 0;
        for (const auto& each : slow) cut += each->cut() ? 1 : 0;
        return cut;
    };
    for (int round = 0; round < 400 && cutCount() < kSlow - 2; ++round) {
        for (const auto& each : slow) each->step();
        std::this_thread::sleep_for(50ms);
    }
    EXPECT_EQ(cutCount(), kSlow - 2);

    // Another client is answered while the share is held.
    const auto page = get(kFooterPath + "?" + kPageQuery);
    ASSERT_TRUE(page);
    EXPECT_EQ(page->status, 200);
    for (const auto& each : slow) each->step();
    EXPECT_EQ(cutCount(), kSlow - 2);

    // Once its connections are gone, the client has its share back.
    slow.clear();
    bool answered = false;
    for (int attempt = 0; attempt < 500 && !answered; ++attempt) {
        RawConnection again(service().port(), "127.0.0.2");
        again.send(kHeadStart + "Connection: close\r\n\r\n");
        answered = again.readHead().rfind("HTTP/1.1 200", 0) == 0;
        if (!answered) std::this_thread::sleep_for(20ms);
    }
    EXPECT_TRUE(answered);
}

// Pages do not touch the store; one back-end is enough.
INSTANTIATE_TEST_SUITE_P(Sqlite, SlowClientTest, ::testing::Values(Backend::Sqlite), backendName);

}  // namespace
}  // namespace kelvorn::service::test
