// Both store back-ends: the same tables, created on first start, values kept
// verbatim whatever they hold.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <thread>

#include "backend.hpp"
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
// hold anything it is given as data, never as SQL.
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
    };
    for (const auto& attempt : attempts) {
        store->recordRegistration({2, attempt, attempt, attempt, attempt});
    }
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
