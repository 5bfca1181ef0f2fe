/*
 * Checks SqliteLocalStore against real database files: set and clear change the store in memory,
 * and flush commits the changes to the file. Each test confirms what was committed by opening the
 * file again, through a second store or after the first is closed. Raw SQLite calls and files full
 * of junk provide the locked and damaged cases. Opening for writing may create or set aside a
 * file, while read-only opening returns null instead.
 */
#include "platform/storage/sqlite_local_store.hpp"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <fstream>

#include "temp_dir.hpp"

namespace kelvorn::platform {
namespace {

using testing::TempDir;

Bytes bytesOf(const std::string& text) {
    return Bytes(text.begin(), text.end());
}

TEST(SqliteLocalStore, EntriesReachTheFileOnlyWithAFlush) {
    TempDir dir;
    const auto file = dir / "kelvorn_seco";
    {
        auto store = SqliteLocalStore::open(file);
        ASSERT_NE(store, nullptr);
        EXPECT_EQ(store->storedSize(), 0u);
        store->set("konaRyou", bytesOf("12.5"));
        store->set("empty", Bytes{});
        ASSERT_EQ(store->flush(), FlushOutcome::WrittenNow);
        store->set("talkPoint", bytesOf("unflushed"));
        // The size is the sum of key and value bytes, unflushed entries included: 8 + 4 for
        // konaRyou, 5 + 0 for empty, 9 + 9 for talkPoint, 35 in all.
        EXPECT_EQ(store->storedSize(), 8u + 4u + 5u + 9u + 9u);
    }
    auto reopened = SqliteLocalStore::open(file);
    ASSERT_NE(reopened, nullptr);
    // Keys come back sorted, not in the order they were set.
    EXPECT_EQ(reopened->keys(), (std::vector<std::string>{"empty", "konaRyou"}));
    EXPECT_EQ(reopened->get("konaRyou"), bytesOf("12.5"));
    // An entry with an empty value is still an entry, distinct from a missing key, for which get
    // returns no value.
    EXPECT_EQ(reopened->get("empty"), Bytes{});
    EXPECT_FALSE(reopened->get("talkPoint").has_value());

    // Clearing and setting reach the file with the same flush, after which only the new key may
    // remain.
    reopened->clear();
    reopened->set("after", bytesOf("clear"));
    ASSERT_EQ(reopened->flush(), FlushOutcome::WrittenNow);
    reopened.reset();
    EXPECT_EQ(SqliteLocalStore::open(file)->keys(), std::vector<std::string>{"after"});
}

TEST(SqliteLocalStore, WrittenNowMeansAnotherConnectionSeesTheCommit) {
    TempDir dir;
    const auto file = dir / "kelvorn_seco";
    auto store = SqliteLocalStore::open(file);
    store->set("savelastIterator", bytesOf("7"));
    ASSERT_EQ(store->flush(), FlushOutcome::WrittenNow);
    // The first store is still open, so the value seen here comes from the commit itself and not
    // from anything done on closing.
    const auto reader = SqliteLocalStore::open(file, SqliteLocalStore::Access::ReadOnly);
    ASSERT_NE(reader, nullptr);
    EXPECT_EQ(reader->get("savelastIterator"), bytesOf("7"));
}

TEST(SqliteLocalStore, ALockedDatabaseGivesPendingAndKeepsTheChanges) {
    TempDir dir;
    const auto file = dir / "kelvorn_seco";
    auto store = SqliteLocalStore::open(file);
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &other), SQLITE_OK);
    // An exclusive transaction on a second connection keeps the store from writing until it is
    // committed.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);

    store->set("konaRyou", bytesOf("1"));
    EXPECT_EQ(store->flush(), FlushOutcome::Pending);

    sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    // No set is repeated before this flush; it can only write the entry because the Pending one
    // kept it.
    EXPECT_EQ(store->flush(), FlushOutcome::WrittenNow);
    EXPECT_EQ(SqliteLocalStore::open(file)->get("konaRyou"), bytesOf("1"));
}

TEST(SqliteLocalStore, ADamagedFileIsSetAsideAndTheStoreStartsEmpty) {
    TempDir dir;
    const auto file = dir / "kelvorn_seco";
    // The temporary stream closes at the end of this statement, so the bytes are in the file
    // before it is opened. They lack the header of an SQLite database.
    std::ofstream(file, std::ios::binary) << std::string(4096, 'x');
    auto store = SqliteLocalStore::open(file);
    ASSERT_NE(store, nullptr);
    EXPECT_EQ(store->storedSize(), 0u);
    EXPECT_TRUE(std::filesystem::exists(dir / "kelvorn_seco.damaged"));
    store->set("k", bytesOf("v"));
    EXPECT_EQ(store->flush(), FlushOutcome::WrittenNow);
}

TEST(SqliteLocalStore, ReadOnlyOpeningNeverCreatesOrChangesAFile) {
    TempDir dir;
    EXPECT_EQ(SqliteLocalStore::open(dir / "missing", SqliteLocalStore::Access::ReadOnly), nullptr);
    EXPECT_FALSE(std::filesystem::exists(dir / "missing"));

    std::ofstream(dir / "garbage", std::ios::binary) << std::string(4096, 'x');
    // The same junk that a writable opening would move to ".damaged" gives null here and stays
    // under its own name.
    EXPECT_EQ(SqliteLocalStore::open(dir / "garbage", SqliteLocalStore::Access::ReadOnly), nullptr);
    EXPECT_FALSE(std::filesystem::exists(dir / "garbage.damaged"));
}

}  // namespace
}  // namespace kelvorn::platform
