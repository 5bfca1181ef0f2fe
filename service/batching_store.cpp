/*
 * Request threads queue a pointer to their rows and sleep on a future; writer threads take runs of
 * requests off the queue, hand each run to the inner store and settle its futures. One mutex
 * guards the queue, its row count and the closed flag, and is released during the write so that
 * more requests can gather. Closing wakes the writers, which leave once the queue is empty, so
 * joining them drains it.
 */
#include "service/batching_store.hpp"

#include <algorithm>
#include <exception>

namespace kelvorn::service {

namespace {

void append(Rows& into, const Rows& rows) {
    into.installs.insert(into.installs.end(), rows.installs.begin(), rows.installs.end());
    into.registrations.insert(into.registrations.end(), rows.registrations.begin(),
                              rows.registrations.end());
}

}  // namespace

// At least one writer is started, as with none record() would wait for ever. writers_ is the last
// member, so all that the threads use exists before they start.
BatchingStore::BatchingStore(Store& inner, BatchLimits limits)
    : inner_(inner),
      limits_{std::max<std::size_t>(1, limits.rows), limits.wait, std::max(1, limits.writers)} {
    for (int i = 0; i < limits_.writers; ++i) writers_.emplace_back([this] { writeBatches(); });
}

BatchingStore::~BatchingStore() {
    stop();
}

void BatchingStore::record(const Rows& rows) {
    if (rows.size() == 0) return;
    std::promise<void> promise;
    auto written = promise.get_future();
    {
        const std::lock_guard lock(mutex_);
        // Checked under the lock that guards the queue, so no request can slip in after the last
        // writer has found it closed and empty.
        if (closed_) throw StoreError("the service is stopping");
        // The pointer stays valid because the caller is held in get() below until its promise is
        // set.
        queue_.push_back({&rows, std::move(promise)});
        queuedRows_ += rows.size();
    }
    arrived_.notify_one();
    written.get();
}

Recorded BatchingStore::recorded(std::size_t recentLimit) {
    return inner_.recorded(recentLimit);
}

void BatchingStore::close() {
    {
        const std::lock_guard lock(mutex_);
        closed_ = true;
    }
    arrived_.notify_all();
}

void BatchingStore::stop() {
    close();
    for (auto& writer : writers_) {
        // Lets stop() run again from the destructor after an earlier call.
        if (writer.joinable()) writer.join();
    }
}

std::size_t BatchingStore::queued() const {
    const std::lock_guard lock(mutex_);
    return queuedRows_;
}

void BatchingStore::writeBatches() {
    std::unique_lock lock(mutex_);
    while (true) {
        arrived_.wait(lock, [this] { return !queue_.empty() || closed_; });
        // Closed and nothing left: every request handed in has its answer.
        if (queue_.empty()) return;
        if (limits_.wait.count() > 0 && !closed_) {
            arrived_.wait_for(lock, limits_.wait,
                              [this] { return queuedRows_ >= limits_.rows || closed_; });
        }
        auto batch = takeBatch();
        lock.unlock();
        write(batch);
        lock.lock();
    }
}

// Takes requests in order of arrival and stops at the first that does not fit: with a limit of 512
// and requests of 300, 200 and 100 rows, the batch holds 500 and the third waits.
std::deque<BatchingStore::Request> BatchingStore::takeBatch() {
    std::deque<Request> batch;
    std::size_t rows = 0;
    // A request's rows are never split over two batches, so one larger than
    // the limit makes a batch of its own.
    while (!queue_.empty() &&
           (batch.empty() || rows + queue_.front().rows->size() <= limits_.rows)) {
        rows += queue_.front().rows->size();
        batch.push_back(std::move(queue_.front()));
        queue_.pop_front();
    }
    queuedRows_ -= rows;
    return batch;
}

void BatchingStore::write(std::deque<Request>& batch) {
    std::exception_ptr failure;
    try {
        if (batch.size() == 1) {
            inner_.record(*batch.front().rows);
        } else {
            Rows rows;
            for (const Request& request : batch) append(rows, *request.rows);
            inner_.record(rows);
        }
    } catch (const StoreError&) {
        // Kept rather than thrown on, since an exception leaving the writer thread would end the
        // process and the waiting requests must each be told.
        failure = std::current_exception();
    } catch (const std::exception& error) {
        failure = std::make_exception_ptr(StoreError(error.what()));
    }
    for (Request& request : batch) {
        if (failure) {
            request.written.set_exception(failure);
        } else {
            request.written.set_value();
        }
    }
}

}  // namespace kelvorn::service
