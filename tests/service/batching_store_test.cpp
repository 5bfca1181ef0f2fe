// The writer in front of both back-ends: the requests that queue while a
// commit runs share the next transaction, each is answered only once that
// transaction has committed, a failed commit fails all of them and keeps
// none, and stopping writes whatever was handed in.
#include "service/batching_store.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <future>
#include <mutex>
#include <set>
#include <thread>

#include "backend.hpp"

namespace kelvorn::service::test {
namespace {

// Holds the first batch until released, so that a test can line up the
// requests of the next one; counts the batches that reach the store.
class GatedStore final : public Store {
  public:
    explicit GatedStore(Store& inner) : inner_(inner) {}

    void record(const Rows& rows) override {
        {
            std::unique_lock lock(mutex_);
            batchSizes_.push_back(rows.size());
            changed_.notify_all();
            changed_.wait(lock, [this] { return open_; });
        }
        inner_.record(rows);
    }
    Recorded recorded(std::size_t recentLimit) override { return inner_.recorded(recentLimit); }

    void awaitFirstBatch() {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [this] { return !batchSizes_.empty(); });
    }
    void open() {
        const std::lock_guard lock(mutex_);
        open_ = true;
        changed_.notify_all();
    }
    std::vector<std::size_t> batchSizes() {
        const std::lock_guard lock(mutex_);
        return batchSizes_;
    }

  private:
    Store& inner_;
    std::mutex mutex_;
    std::condition_variable changed_;
    bool open_ = false;
    std::vector<std::size_t> batchSizes_;
};

// Each table refuses the rows that carry 666, as a broken constraint would.
void refuseRam666(Backend backend, const std::string& address) {
    if (backend == Backend::Sqlite) {
        runSql(backend, address, R"sql(
            CREATE TRIGGER refuse_666 AFTER INSERT ON install_ping WHEN NEW.ram = 666
                BEGIN SELECT RAISE(ABORT, 'refused'); END;)sql");
        return;
    }
    runSql(backend, address, R"sql(
        CREATE FUNCTION refuse_666() RETURNS trigger LANGUAGE plpgsql
            AS $$ BEGIN IF NEW.ram = 666 THEN RAISE EXCEPTION 'refused'; END IF;
                  RETURN NEW; END $$;
        CREATE TRIGGER refuse_666 AFTER INSERT ON install_ping
            FOR EACH ROW EXECUTE FUNCTION refuse_666();)sql");
}

Rows ping(int ram) {
    return {{{1'700'000'000'000, ram, 2}}, {}};
}

Rows registration() {
    return {{}, {{1'700'000'000'000, "00ff00ff00ff00ff", "jp.kelvorn.kelvorn", "1", "production"}}};
}

// A request on a thread of its own; the future holds how it ended.
std::future<void> recordAsync(Store& store, Rows rows) {
    return std::async(std::launch::async, [&store, rows = std::move(rows)] { store.record(rows); });
}
std::future<void> recordAsync(Store& store, int ram) {
    return recordAsync(store, ping(ram));
}

void awaitQueued(const BatchingStore& writes, std::size_t rows) {
    while (writes.queued() < rows) std::this_thread::yield();
}

std::set<int> keptRams(Store& store) {
    std::set<int> rams;
    for (const auto& row : store.recorded(100000).recentInstalls) rams.insert(row.ram);
    return rams;
}

class BatchingStoreTest : public BackendTest {
  protected:
    void SetUp() override {
        BackendTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        store_ = openStore(address());
    }
    Store& store() { return *store_; }

  private:
    std::unique_ptr<Store> store_;
};

TEST_P(BatchingStoreTest, RequestsQueuedDuringACommitShareTheNextWithinTheRowLimit) {
    const struct {
        std::size_t limit;
        std::vector<std::size_t> batches;  // the first, then those of the queued five
    } cases[] = {{512, {1, 5}}, {2, {1, 2, 2, 1}}};
    int ram = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.limit);
        GatedStore gate(store());
        BatchingStore writes(gate, {c.limit, {}});
        std::vector<std::future<void>> requests;
        requests.push_back(recordAsync(writes, ++ram));
        gate.awaitFirstBatch();
        for (int i = 0; i < 5; ++i) requests.push_back(recordAsync(writes, ++ram));
        awaitQueued(writes, 5);
        gate.open();
        for (auto& request : requests) EXPECT_NO_THROW(request.get());
        EXPECT_EQ(gate.batchSizes(), c.batches);
    }
    EXPECT_EQ(store().recorded(0).installCount, ram);
}

TEST_P(BatchingStoreTest, AFailedCommitFailsEveryRequestOfItsBatchAndKeepsNone) {
    refuseRam666(GetParam(), address());
    GatedStore gate(store());
    BatchingStore writes(gate);
    auto first = recordAsync(writes, 1);
    gate.awaitFirstBatch();
    std::vector<std::future<void>> batch;
    for (const int ram : {2, 3, 666, 5}) batch.push_back(recordAsync(writes, ram));
    batch.push_back(recordAsync(writes, registration()));
    awaitQueued(writes, batch.size());
    gate.open();
    EXPECT_NO_THROW(first.get());
    for (auto& request : batch) EXPECT_THROW(request.get(), StoreError);
    EXPECT_EQ(keptRams(store()), std::set<int>{1});
    EXPECT_EQ(store().recorded(0).registrationCount, 0);
    // The writer goes on with the next batch.
    EXPECT_NO_THROW(writes.record(ping(7)));
    EXPECT_EQ(keptRams(store()), (std::set<int>{1, 7}));
}

// Whoever is told that a row is kept must find it there, at once; with one
// writer and with several committing side by side.
TEST_P(BatchingStoreTest, ARequestReturnsOnlyOnceItsRowsAreCommitted) {
    constexpr int kThreads = 8;
    constexpr int kEach = 25;
    int ram = 0;
    for (const int writers : {1, 4}) {
        SCOPED_TRACE(writers);
        BatchingStore writes(store(), {512, {}, writers});
        std::vector<std::thread> threads;
        std::atomic<int> missing = 0;
        for (int t = 0; t < kThreads; ++t) {
            threads.emplace_back([&, first = ram + t * kEach + 1] {
                for (int i = 0; i < kEach; ++i) {
                    writes.record(ping(first + i));
                    if (!keptRams(store()).contains(first + i)) ++missing;
                }
            });
        }
        for (auto& thread : threads) thread.join();
        EXPECT_EQ(missing, 0);
        ram += kThreads * kEach;
    }
    EXPECT_EQ(store().recorded(0).installCount, ram);
}

TEST_P(BatchingStoreTest, StoppingWritesEverythingHandedInAndRefusesMore) {
    GatedStore gate(store());
    BatchingStore writes(gate);
    std::vector<std::future<void>> requests;
    requests.push_back(recordAsync(writes, 1));
    gate.awaitFirstBatch();
    for (int ram = 2; ram <= 6; ++ram) requests.push_back(recordAsync(writes, ram));
    awaitQueued(writes, 5);
    writes.close();
    EXPECT_THROW(writes.record(ping(99)), StoreError);
    gate.open();
    writes.stop();
    // Written by the time stop() returns, not merely some time later.
    EXPECT_EQ(keptRams(store()), (std::set<int>{1, 2, 3, 4, 5, 6}));
    for (auto& request : requests) {
        // Bounded only so that a writer that dropped them fails the test
        // instead of hanging it.
        ASSERT_EQ(request.wait_for(std::chrono::seconds(30)), std::future_status::ready);
        EXPECT_NO_THROW(request.get());
    }
}

INSTANTIATE_TEST_SUITE_P(Backends, BatchingStoreTest, ::testing::ValuesIn(kBackends), backendName);

}  // namespace
}  // namespace kelvorn::service::test
