// Both store back-ends: the same tables, created on first start, values kept
// verbatim whatever they hold.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <thread>

#include "backend.hpp"
#include "service/sqlite_store.hpp"
#include "service/store.hpp"

namespace kelvorn::service::test {
namespace {

class StoreTest : public BackendTest {};

PushRegistration registration(std::int64_t at, std::string token) {
    return {at, std::move(token), "jp.kelvorn.kelvorn", "1", "development"};
}

TEST_P(StoreTest, KeepsWhatWasRecordedAcrossRestarts) {
    {
        const auto store = openStore(address());
        store->recordInstall({1'700'000'000'000, 42, 1});
        store->recordRegistration(registration(1'700'000'000'500, "00ff"));
    }
    const auto reopened = openStore(address());
    const Recorded recorded = reopened->recorded(10);
    EXPECT_EQ(recorded.installCount, 1);
    EXPECT_EQ(recorded.iosInstallCount, 1);
    ASSERT_EQ(recorded.recentInstalls.size(), 1u);
    EXPECT_EQ(recorded.recentInstalls[0].receivedMs, 1'700'000'000'000);
    EXPECT_EQ(recorded.recentInstalls[0].ram, 42);
    EXPECT_EQ(recorded.recentInstalls[0].os, 1);
    ASSERT_EQ(recorded.recentRegistrations.size(), 1u);
    EXPECT_EQ(recorded.recentRegistrations[0].registration_id, "00ff");
    EXPECT_EQ(recorded.recentRegistrations[0].apn_div, "development");
}

TEST_P(StoreTest, ListsTheLatestRowsOldestFirstAndCountsThemAll) {
    const auto store = openStore(address());
    for (int i = 1; i <= 5; ++i) store->recordInstall({i * 1000, i, i % 2 == 0 ? 1 : 2});
    const Recorded recorded = store->recorded(3);
    EXPECT_EQ(recorded.installCount, 5);
    EXPECT_EQ(recorded.iosInstallCount, 2);
    ASSERT_EQ(recorded.recentInstalls.size(), 3u);
    EXPECT_EQ(recorded.recentInstalls[0].ram, 3);
    EXPECT_EQ(recorded.recentInstalls[2].ram, 5);
    EXPECT_EQ(recorded.registrationCount, 0);
}

// The service refuses such values long before the store, but the store must
// hold anything it is given as data, never as SQL, and in the order given.
TEST_P(StoreTest, StoresSqlMetacharactersVerbatim) {
    const auto store = openStore(address());
    store->recordInstall({1, 7, 2});
    const std::string attempts[] = {
        "'; DROP TABLE install_ping; --",
        "x' OR '1'='1",
        "\"); DELETE FROM push_registration; --",
        "$1 ?1 ? :name @p",
        "\\'; SELECT pg_sleep(5); --",
        "日本語'テキスト\"",
        // What an array of values would be spelt with.
        "{\"a\",\"b\"}",
        "\\\"",
        "NULL",
        "",
        " , ",
    };
    // All in one batch, as the writer hands them over.
    Rows rows;
    for (const auto& attempt : attempts) {
        rows.registrations.push_back({2, attempt, attempt, attempt, attempt});
    }
    store->record(rows);
    const Recorded recorded = store->recorded(100);
    EXPECT_EQ(recorded.installCount, 1);
    ASSERT_EQ(recorded.recentRegistrations.size(), std::size(attempts));
    for (std::size_t i = 0; i < std::size(attempts); ++i) {
        const auto& row = recorded.recentRegistrations[i];
        EXPECT_EQ(row.registration_id, attempts[i]);
        EXPECT_EQ(row.app_id, attempts[i]);
        EXPECT_EQ(row.client_id, attempts[i]);
        EXPECT_EQ(row.apn_div, attempts[i]);
    }
}

// Two services on one database, as when a second machine joins: both create
// the tables at start and both write.
TEST_P(StoreTest, TwoStoresOnOneDatabaseStartTogether) {
    std::unique_ptr<Store> first;
    std::unique_ptr<Store> second;
    std::thread opener([&] { first = openStore(address()); });
    second = openStore(address());
    opener.join();
    first->recordInstall({1, 1, 1});
    second->recordInstall({2, 2, 2});
    EXPECT_EQ(first->recorded(10).installCount, 2);
}

INSTANTIATE_TEST_SUITE_P(Backends, StoreTest, ::testing::ValuesIn(kBackends), backendName);

TEST(SqliteStore, UsesWalMode) {
    TempDir temp;
    const std::string path = (temp.path() / "wal.db").string();
    openStore(path)->recordInstall({1, 1, 2});
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    sqlite3_stmt* statement = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db, "PRAGMA journal_mode", -1, &statement, nullptr), SQLITE_OK);
    ASSERT_EQ(sqlite3_step(statement), SQLITE_ROW);
    EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(statement, 0)), "wal");
    sqlite3_finalize(statement);
    sqlite3_close(db);
}

// Commits of one row each, as many as a busy minute of pings brings.
void recordSingly(Store& store, int count) {
    for (int i = 1; i <= count; ++i) store.recordInstall({i, i % 99999 + 1, 2});
}

// SQLite's own checkpoint, run by the commit that fills the log to 1000
// pages, would keep the log at about that size.
TEST(SqliteStore, TheWritingConnectionNeverCheckpointsItself) {
    TempDir temp;
    const std::string path = (temp.path() / "log.db").string();
    SqliteStore store(path, {1 << 30, std::chrono::hours(1)});
    recordSingly(store, 2000);
    const auto logBytes = std::filesystem::file_size(path + "-wal");
    EXPECT_GT(logBytes, 1500u * 4096u);
}

// By pages appended or by time, the log is copied back without any request
// waiting for it; the store then ends its thread cleanly.
TEST(SqliteStore, CheckpointsRunOnTheirOwnThreadByPagesOrByTime) {
    const struct {
        const char* name;
        CheckpointPolicy policy;
    } cases[] = {
        {"pages", {100, std::chrono::hours(1)}},
        {"time", {1 << 30, std::chrono::milliseconds(20)}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir temp;
        SqliteStore store((temp.path() / "log.db").string(), c.policy);
        recordSingly(store, 200);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (store.checkpointer().completed() == 0 &&
               std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        EXPECT_GE(store.checkpointer().completed(), 1);
        EXPECT_EQ(store.recorded(0).installCount, 200);
    }
}

TEST(SqliteStore, ReportsAFileItCannotCreate) {
    EXPECT_THROW(openStore("/nonexistent-dir/for/sure/service.db"), StoreError);
}

TEST(PostgresStore, ReportsAServerItCannotReachWithoutTheAddress) {
    // Port 1 on loopback has no server; the message must not repeat the
    // address, which may hold a password.
    try {
        openStore("postgresql://someone:secret-word@127.0.0.1:1/nothing");
        FAIL() << "opened a store on a port without a server";
    } catch (const StoreError& error) {
        EXPECT_EQ(std::string(error.what()).find("secret-word"), std::string::npos);
    }
}

}  // namespace
}  // namespace kelvorn::service::test
