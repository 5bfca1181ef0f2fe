// The store in one SQLite file, the default: nothing to set up on a fresh
// machine. WAL mode lets `--stats` read while the service writes.
#pragma once

#include <mutex>
#include <string>

#include "service/store.hpp"

struct sqlite3;
struct sqlite3_stmt;

namespace kelvorn::service {

class SqliteStore final : public Store {
  public:
    explicit SqliteStore(const std::string& path);
    ~SqliteStore() override;
    SqliteStore(const SqliteStore&) = delete;
    SqliteStore& operator=(const SqliteStore&) = delete;

    void recordInstall(const InstallPing& ping) override;
    void recordRegistration(const PushRegistration& registration) override;
    Recorded recorded(std::size_t recentLimit) override;

  private:
    sqlite3_stmt* prepare(const char* sql);
    void execute(const char* sql);
    [[noreturn]] void fail(const std::string& what);

    // One connection shared by all request threads; SQLite serialises
    // writers anyway, and the lock keeps the prepared statements private to
    // one caller at a time.
    std::mutex mutex_;
    sqlite3* db_ = nullptr;
    sqlite3_stmt* insertInstall_ = nullptr;
    sqlite3_stmt* insertRegistration_ = nullptr;
};

}  // namespace kelvorn::service
