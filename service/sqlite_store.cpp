#include "service/sqlite_store.hpp"

#include <sqlite3.h>

#include <chrono>
#include <thread>

#include "service/schema.hpp"

namespace kelvorn::service {

namespace {

// Resets a shared statement however its use ends, so the next caller finds it
// clean and a failed step leaves no half-bound values behind.
class StatementUse {
  public:
    explicit StatementUse(sqlite3_stmt* statement) : statement_(statement) {}
    ~StatementUse() {
        sqlite3_reset(statement_);
        sqlite3_clear_bindings(statement_);
    }
    StatementUse(const StatementUse&) = delete;
    StatementUse& operator=(const StatementUse&) = delete;

  private:
    sqlite3_stmt* statement_;
};

// A statement prepared for a single read, finalised when done.
class OwnedStatement {
  public:
    explicit OwnedStatement(sqlite3_stmt* statement) : statement_(statement) {}
    ~OwnedStatement() { sqlite3_finalize(statement_); }
    OwnedStatement(const OwnedStatement&) = delete;
    OwnedStatement& operator=(const OwnedStatement&) = delete;
    sqlite3_stmt* get() const { return statement_; }

  private:
    sqlite3_stmt* statement_;
};

std::string columnText(sqlite3_stmt* statement, int column) {
    const auto* text = sqlite3_column_text(statement, column);
    return text == nullptr
               ? std::string{}
               : std::string(reinterpret_cast<const char*>(text),
                             static_cast<std::size_t>(sqlite3_column_bytes(statement, column)));
}

}  // namespace

SqliteStore::SqliteStore(const std::string& path, CheckpointPolicy checkpoints) {
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
    if (sqlite3_open_v2(path.c_str(), &db_, flags, nullptr) != SQLITE_OK) {
        const std::string message = db_ ? sqlite3_errmsg(db_) : "out of memory";
        sqlite3_close(db_);
        db_ = nullptr;
        throw StoreError("cannot open " + path + ": " + message);
    }
    try {
        // Another process (a second service, or --stats) may hold the lock
        // for a moment; wait for it rather than failing the request.
        sqlite3_busy_timeout(db_, 5000);
        // Two services starting on one new file race to switch its journal
        // mode, and SQLite answers the loser "locked" without waiting for the
        // busy timeout; so the switch is retried for as long as that timeout.
        for (int attempt = 0;; ++attempt) {
            OwnedStatement wal(prepare("PRAGMA journal_mode=WAL"));
            const int step = sqlite3_step(wal.get());
            if (step == SQLITE_ROW && columnText(wal.get(), 0) == "wal") break;
            const bool locked = step == SQLITE_BUSY || step == SQLITE_LOCKED;
            if (!locked || attempt >= 250) fail("cannot switch to WAL mode");
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        // In WAL mode NORMAL keeps the file consistent through a power cut and
        // can lose only the last moments, which a ping resent later repairs.
        execute("PRAGMA synchronous=NORMAL");
        execute(schema::kSqliteTables);
        checkpointer_ = std::make_unique<WalCheckpointer>(path, checkpoints);
        checkpointer_->attachTo(db_);
        // IMMEDIATE takes the write lock before anything is read, so another
        // process writing at the same moment is waited for (the busy timeout)
        // instead of failing the whole batch.
        begin_ = prepare("BEGIN IMMEDIATE");
        commit_ = prepare("COMMIT");
        rollback_ = prepare("ROLLBACK");
        insertInstall_ =
            prepare("INSERT INTO install_ping (received_ms, ram, os) VALUES (?1, ?2, ?3)");
        insertRegistration_ = prepare(
            "INSERT INTO push_registration (received_ms, registration_id, app_id, client_id, "
            "apn_div) VALUES (?1, ?2, ?3, ?4, ?5)");
    } catch (const std::runtime_error& error) {
        finalize();
        throw StoreError(error.what());
    } catch (...) {
        finalize();
        throw;
    }
}

SqliteStore::~SqliteStore() {
    finalize();
}

void SqliteStore::finalize() {
    checkpointer_.reset();
    for (sqlite3_stmt* statement :
         {begin_, commit_, rollback_, insertInstall_, insertRegistration_}) {
        sqlite3_finalize(statement);
    }
    sqlite3_close(db_);
}

void SqliteStore::fail(const std::string& what) {
    throw StoreError(what + ": " + sqlite3_errmsg(db_));
}

sqlite3_stmt* SqliteStore::prepare(const char* sql) {
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db_, sql, -1, &statement, nullptr) != SQLITE_OK) fail("prepare");
    return statement;
}

void SqliteStore::execute(const char* sql) {
    if (sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) != SQLITE_OK) fail("execute");
}

void SqliteStore::step(sqlite3_stmt* statement, const char* what) {
    const StatementUse use(statement);
    if (sqlite3_step(statement) != SQLITE_DONE) fail(what);
}

void SqliteStore::record(const Rows& rows) {
    const std::lock_guard lock(mutex_);
    step(begin_, "begin");
    try {
        for (const auto& ping : rows.installs) insert(ping);
        for (const auto& registration : rows.registrations) insert(registration);
        step(commit_, "commit");
    } catch (...) {
        // A failed COMMIT leaves the transaction open as well. The error that
        // got here is the one to report, not the rollback's.
        if (!sqlite3_get_autocommit(db_)) {
            sqlite3_step(rollback_);
            sqlite3_reset(rollback_);
        }
        throw;
    }
}

void SqliteStore::insert(const InstallPing& ping) {
    const StatementUse use(insertInstall_);
    sqlite3_bind_int64(insertInstall_, 1, ping.receivedMs);
    sqlite3_bind_int(insertInstall_, 2, ping.ram);
    sqlite3_bind_int(insertInstall_, 3, ping.os);
    if (sqlite3_step(insertInstall_) != SQLITE_DONE) fail("record install");
}

void SqliteStore::insert(const PushRegistration& registration) {
    const StatementUse use(insertRegistration_);
    const auto bindText = [this](int index, const std::string& text) {
        sqlite3_bind_text(insertRegistration_, index, text.data(), static_cast<int>(text.size()),
                          SQLITE_TRANSIENT);
    };
    sqlite3_bind_int64(insertRegistration_, 1, registration.receivedMs);
    bindText(2, registration.registration_id);
    bindText(3, registration.app_id);
    bindText(4, registration.client_id);
    bindText(5, registration.apn_div);
    if (sqlite3_step(insertRegistration_) != SQLITE_DONE) fail("record registration");
}

Recorded SqliteStore::recorded(std::size_t recentLimit) {
    const std::lock_guard lock(mutex_);
    Recorded out;
    // One read transaction, so the counts and the rows agree.
    execute("BEGIN");
    try {
        {
            OwnedStatement count(prepare(schema::kCountInstalls));
            if (sqlite3_step(count.get()) != SQLITE_ROW) fail("count installs");
            out.installCount = sqlite3_column_int64(count.get(), 0);
            out.iosInstallCount = sqlite3_column_int64(count.get(), 1);
        }
        {
            OwnedStatement count(prepare(schema::kCountRegistrations));
            if (sqlite3_step(count.get()) != SQLITE_ROW) fail("count registrations");
            out.registrationCount = sqlite3_column_int64(count.get(), 0);
        }
        {
            OwnedStatement rows(
                prepare("SELECT received_ms, ram, os FROM (SELECT id, received_ms, ram, os FROM "
                        "install_ping ORDER BY id DESC LIMIT ?1) ORDER BY id"));
            sqlite3_bind_int64(rows.get(), 1, static_cast<sqlite3_int64>(recentLimit));
            int step = 0;
            while ((step = sqlite3_step(rows.get())) == SQLITE_ROW) {
                out.recentInstalls.push_back({sqlite3_column_int64(rows.get(), 0),
                                              sqlite3_column_int(rows.get(), 1),
                                              sqlite3_column_int(rows.get(), 2)});
            }
            if (step != SQLITE_DONE) fail("read installs");
        }
        {
            OwnedStatement rows(
                prepare("SELECT received_ms, registration_id, app_id, client_id, apn_div FROM "
                        "(SELECT * FROM push_registration ORDER BY id DESC LIMIT ?1) ORDER BY id"));
            sqlite3_bind_int64(rows.get(), 1, static_cast<sqlite3_int64>(recentLimit));
            int step = 0;
            while ((step = sqlite3_step(rows.get())) == SQLITE_ROW) {
                out.recentRegistrations.push_back(
                    {sqlite3_column_int64(rows.get(), 0), columnText(rows.get(), 1),
                     columnText(rows.get(), 2), columnText(rows.get(), 3),
                     columnText(rows.get(), 4)});
            }
            if (step != SQLITE_DONE) fail("read registrations");
        }
    } catch (...) {
        sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        throw;
    }
    execute("COMMIT");
    return out;
}

}  // namespace kelvorn::service
