// Copies the write-ahead log of a SQLite file back into the file, on a thread
// of its own and a connection of its own. Left to SQLite, the commit that
// fills the log to its limit does the copying itself, and every request
// waiting for that commit waits milliseconds longer; here the writing
// connection never checkpoints and only reports how much it appended.
//
// The checkpoints are PASSIVE: they copy what no reader still needs and
// never wait for or block a writer. Once the log is copied whole, the next
// commit starts it again from its beginning, so it stays bounded.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>

struct sqlite3;

namespace kelvorn::service {

struct CheckpointPolicy {
    // Log pages appended since the last checkpoint that call for the next
    // one (SQLite's own automatic checkpoint runs at 1000).
    int pages = 1000;
    // And at least this often while anything was appended.
    std::chrono::milliseconds interval{1000};
};

class WalCheckpointer {
  public:
    // Opens its own connection to the SQLite file at `path`, which must be
    // in WAL mode already. Throws std::runtime_error when it cannot.
    WalCheckpointer(const std::string& path, CheckpointPolicy policy);
    // Ends the thread and closes the connection.
    ~WalCheckpointer();
    WalCheckpointer(const WalCheckpointer&) = delete;
    WalCheckpointer& operator=(const WalCheckpointer&) = delete;

    // Hooks into the writing connection `writer`, replacing its automatic
    // checkpoint; the hook reports every commit's log size here.
    void attachTo(sqlite3* writer);

    // Checkpoints that copied the whole log, for tests and statistics.
    std::int64_t completed() const { return completed_; }

  private:
    static int onCommit(void* self, sqlite3* db, const char* schema, int logPages);
    void appended(int logPages);
    void run();
    bool due() const;
    void checkpoint();

    const CheckpointPolicy policy_;
    sqlite3* db_ = nullptr;
    // The log's size at the last commit, seen by the writing thread only.
    int lastLogPages_ = 0;
    std::atomic<int> appendedPages_{0};
    std::atomic<std::int64_t> completed_{0};

    std::mutex mutex_;
    std::condition_variable wake_;
    bool stopping_ = false;
    std::thread thread_;
};

}  // namespace kelvorn::service
