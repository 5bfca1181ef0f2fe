// The store in one SQLite file, the default: nothing to set up on a fresh
// machine. WAL mode lets `--stats` read while the service writes, and the
// log is copied back into the file off the writing connection (see
// WalCheckpointer).
#pragma once

#include <memory>
#include <mutex>
#include <string>

#include "service/store.hpp"
#include "service/wal_checkpointer.hpp"

struct sqlite3;
struct sqlite3_stmt;

namespace kelvorn::service {

class SqliteStore final : public Store {
  public:
    explicit SqliteStore(const std::string& path, CheckpointPolicy checkpoints = {});
    ~SqliteStore() override;
    SqliteStore(const SqliteStore&) = delete;
    SqliteStore& operator=(const SqliteStore&) = delete;

    void record(const Rows& rows) override;
    Recorded recorded(std::size_t recentLimit) override;

    const WalCheckpointer& checkpointer() const { return *checkpointer_; }

  private:
    sqlite3_stmt* prepare(const char* sql);
    void execute(const char* sql);
    void step(sqlite3_stmt* statement, const char* what);
    void insert(const InstallPing& ping);
    void insert(const PushRegistration& registration);
    [[noreturn]] void fail(const std::string& what);
    void finalize();

    // One connection shared by all request threads; SQLite serialises
    // writers anyway, and the lock keeps the prepared statements private to
    // one caller at a time.
    std::mutex mutex_;
    sqlite3* db_ = nullptr;
    sqlite3_stmt* begin_ = nullptr;
    sqlite3_stmt* commit_ = nullptr;
    sqlite3_stmt* rollback_ = nullptr;
    sqlite3_stmt* insertInstall_ = nullptr;
    sqlite3_stmt* insertRegistration_ = nullptr;
    // Ended before the writing connection closes, which then copies what is
    // left of the log and removes it.
    std::unique_ptr<WalCheckpointer> checkpointer_;
};

}  // namespace kelvorn::service
