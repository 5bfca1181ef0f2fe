// A store in front of another that writes the rows of many requests in one
// transaction. A commit costs far more than the rows in it, so a writer
// thread gathers whatever the request threads hand in while it is busy with
// the last commit, and commits that as the next batch: under load the
// batches grow by themselves, and a lone request is written at once.
//
// A request returns only once its batch has committed, so an answer of 200
// always means the row is kept; when the commit fails, every request of that
// batch gets the StoreError and none of its rows is kept.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <future>
#include <mutex>
#include <thread>
#include <vector>

#include "service/store.hpp"

namespace kelvorn::service {

struct BatchLimits {
    // Rows in one transaction at most; the requests beyond wait for the next.
    std::size_t rows = 512;
    // How long the writer may hold a batch open for more rows before it
    // commits; 0 commits as soon as the writer is free, which keeps the
    // batches as large as the load makes them without adding any wait.
    std::chrono::microseconds wait{0};
    // Batches committing at once. One suits SQLite, which has one writing
    // connection anyway; a database server overlaps the commits of several,
    // each waiting mostly for its log to reach the disk.
    int writers = 1;
};

class BatchingStore final : public Store {
  public:
    explicit BatchingStore(Store& inner, BatchLimits limits = {});
    // Writes what is still queued, then ends the writers.
    ~BatchingStore() override;
    BatchingStore(const BatchingStore&) = delete;
    BatchingStore& operator=(const BatchingStore&) = delete;

    // Waits until the batch holding `rows` has committed; throws its
    // StoreError otherwise, and once the store is closed.
    void record(const Rows& rows) override;
    Recorded recorded(std::size_t recentLimit) override;

    // From now on refuses new rows; those already handed in are still
    // written. Returns at once.
    void close();
    // Closes, and returns once everything handed in has been written and
    // answered. The service calls it after its listeners have stopped.
    void stop();

    // Rows handed in and not yet taken into a batch.
    std::size_t queued() const;

  private:
    // A request's rows stay with the thread that waits for them; the promise
    // belongs to the writer, which sets it and drops it once it is answered.
    struct Request {
        const Rows* rows;
        std::promise<void> written;
    };

    void writeBatches();
    // Takes the next batch off the queue; called with the lock held.
    std::deque<Request> takeBatch();
    void write(std::deque<Request>& batch);

    Store& inner_;
    const BatchLimits limits_;
    mutable std::mutex mutex_;
    std::condition_variable arrived_;
    std::deque<Request> queue_;
    std::size_t queuedRows_ = 0;
    bool closed_ = false;
    std::vector<std::thread> writers_;
};

}  // namespace kelvorn::service
