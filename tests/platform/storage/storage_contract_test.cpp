// What every private storage promises the save store, on the directory
// storage and on the one in memory alike.
#include <gtest/gtest.h>

#include <memory>

#include "platform/storage/directory_storage.hpp"
#include "platform/storage/memory_storage.hpp"
#include "temp_dir.hpp"

namespace kelvorn::platform {
namespace {

// A clock that moves only when a test changes ms. Whole seconds are cut off, not rounded: at 2500
// ms unixSeconds gives 1,800,000,002.
class StepClock final : public Clock {
  public:
    double nowMs() const override { return ms; }
    std::int64_t unixSeconds() const override {
        return 1'800'000'000 + static_cast<std::int64_t>(ms / 1000);
    }
    double ms = 0;
};

Bytes bytesOf(const std::string& text) {
    return Bytes(text.begin(), text.end());
}

enum class Kind { Directory, Memory };

// Runs each contract test once per kind of storage. The storage is declared last, so it is created
// after the directory and clock it depends on and destroyed before them.
class StorageContract : public ::testing::TestWithParam<Kind> {
  protected:
    StorageContract() { remount(); }

    // What a new launch of the app finds: the same storage, nothing in memory.
    void remount() {
        if (GetParam() == Kind::Directory) {
            // The old storage is destroyed first; assigning directly would build the new one while
            // the old one still had the directory in use.
            storage_.reset();
            storage_ = std::make_unique<DirectoryStorage>(dir_.path());
        } else if (!storage_) {
            // The contents live in the object itself, so it is created once and later remounts
            // keep it. Replacing it would lose the files that a new launch should find.
            storage_ = std::make_unique<MemoryStorage>(clock_);
        }
    }
    Storage& storage() { return *storage_; }

    testing::TempDir dir_;
    StepClock clock_;
    std::unique_ptr<Storage> storage_;
};

TEST_P(StorageContract, KeepsWholeFilesWithTheirSizeAndTime) {
    EXPECT_FALSE(storage().exists("kelvorn_prim"));
    EXPECT_EQ(storage().read("kelvorn_prim").error, StorageError::NotFound);
    EXPECT_EQ(storage().remove("kelvorn_prim"), StorageError::NotFound);
    EXPECT_EQ(storage().sync("kelvorn_prim"), StorageError::NotFound);

    ASSERT_EQ(storage().write("kelvorn_prim", bytesOf("first")), StorageError::None);
    ASSERT_EQ(storage().writeUnsynced("kelvorn_prim", bytesOf("second, longer")),
              StorageError::None);
    EXPECT_EQ(storage().sync("kelvorn_prim"), StorageError::None);
    // Everything checked from here on must have reached the storage itself, not just the object
    // that wrote it.
    remount();
    EXPECT_EQ(storage().read("kelvorn_prim").bytes, bytesOf("second, longer"));
    EXPECT_EQ(storage().size("kelvorn_prim"), 14u);
    EXPECT_GT(storage().modificationTime("kelvorn_prim").value_or(0), 1.6e9);
    const std::uint64_t free = storage().freeSpace().value_or(0);
    EXPECT_GT(free, 0u);

    ASSERT_EQ(storage().remove("kelvorn_prim"), StorageError::None);
    EXPECT_FALSE(storage().exists("kelvorn_prim"));
    EXPECT_FALSE(storage().modificationTime("kelvorn_prim").has_value());
    EXPECT_FALSE(storage().size("kelvorn_prim").has_value());
}

TEST_P(StorageContract, RefusesNamesThatAreNotOnePlainFileName) {
    for (const std::string name : {"", ".", "..", "../escaped", "a/b"}) {
        SCOPED_TRACE(name);
        EXPECT_NE(storage().write(name, bytesOf("x")), StorageError::None);
        EXPECT_FALSE(storage().exists(name));
        EXPECT_EQ(storage().openLocalStore(name), nullptr);
    }
    // Tested apart from the loop because the names there are converted from C strings, which end
    // at the first zero byte.
    EXPECT_NE(storage().write(std::string("a\0b", 3), bytesOf("x")), StorageError::None);
}

TEST_P(StorageContract, LocalStoreKeepsWhatItLastFlushed) {
    {
        auto store = storage().openLocalStore("kelvorn_seco");
        ASSERT_NE(store, nullptr);
        // Opening makes the store, which is also a file of the storage.
        EXPECT_TRUE(storage().exists("kelvorn_seco"));
        EXPECT_EQ(store->storedSize(), 0u);
        store->set("konaRyou", bytesOf("12"));
        store->setChecksum(77);
        EXPECT_EQ(store->flush(), FlushOutcome::WrittenNow);
        // The same store while it is open.
        EXPECT_EQ(storage().openLocalStore("kelvorn_seco"), store);
        store->set("sozaiNokori", bytesOf("999"));  // never flushed
        // Key and value bytes add up to 24, with the unflushed entry included and the checksum
        // left out.
        EXPECT_EQ(store->storedSize(), 8u + 2 + 11 + 3);
    }
    // The store went out of scope before this point. While it was still held, opening the name
    // again would return the same object with its unflushed entry.
    remount();
    auto again = storage().openLocalStore("kelvorn_seco");
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->keys(), std::vector<std::string>{"konaRyou"});
    EXPECT_EQ(again->get("konaRyou"), bytesOf("12"));
    EXPECT_EQ(again->checksum(), 77u);

    // Clearing drops the checksum along with the entries, but needs its own flush to reach the
    // storage, which the read after the next remount confirms.
    again->clear();
    EXPECT_EQ(again->storedSize(), 0u);
    EXPECT_FALSE(again->checksum().has_value());
    EXPECT_EQ(again->flush(), FlushOutcome::WrittenNow);
    again.reset();
    remount();
    const auto cleared = storage().readLocalStore("kelvorn_seco");
    ASSERT_NE(cleared, nullptr);
    EXPECT_TRUE(cleared->keys().empty());
    EXPECT_FALSE(cleared->checksum().has_value());
}

TEST_P(StorageContract, ReadingALocalStoreChangesNothing) {
    // Reading a store that does not exist gives null and creates nothing, whereas openLocalStore
    // would make it.
    EXPECT_EQ(storage().readLocalStore("kelvorn"), nullptr);
    EXPECT_FALSE(storage().exists("kelvorn"));
    {
        auto store = storage().openLocalStore("kelvorn");
        store->set("install", bytesOf("1"));
        ASSERT_EQ(store->flush(), FlushOutcome::WrittenNow);
    }
    remount();
    const auto legacy = storage().readLocalStore("kelvorn");
    ASSERT_NE(legacy, nullptr);
    EXPECT_EQ(legacy->get("install"), bytesOf("1"));
    // A read-only store takes changes in memory but cannot write them.
    auto writable = std::const_pointer_cast<LocalStore>(legacy);
    writable->set("install", bytesOf("2"));
    EXPECT_EQ(writable->flush(), FlushOutcome::Failed);
    writable.reset();
    // The changed object is still alive through legacy, so this also shows that each reading takes
    // its contents from the storage and does not share an earlier reader's changes.
    EXPECT_EQ(storage().readLocalStore("kelvorn")->get("install"), bytesOf("1"));
}

TEST_P(StorageContract, RemovingALocalStoreStartsItAfresh) {
    {
        auto store = storage().openLocalStore("kelvorn_seco");
        store->set("a", bytesOf("1"));
        ASSERT_EQ(store->flush(), FlushOutcome::WrittenNow);
    }
    // A local store is removed by the same call as a plain file, here after its last user has let
    // go of it.
    ASSERT_EQ(storage().remove("kelvorn_seco"), StorageError::None);
    EXPECT_FALSE(storage().exists("kelvorn_seco"));
    EXPECT_EQ(storage().readLocalStore("kelvorn_seco"), nullptr);
    remount();
    EXPECT_TRUE(storage().openLocalStore("kelvorn_seco")->keys().empty());
}

INSTANTIATE_TEST_SUITE_P(EachStorage, StorageContract,
                         ::testing::Values(Kind::Directory, Kind::Memory), [](const auto& info) {
                             return info.param == Kind::Directory ? "Directory" : "Memory";
                         });

// What only the storage in memory does: times from the platform clock,
// and a capacity.

TEST(MemoryStorage, TakesModificationTimesFromThePlatformClock) {
    StepClock clock;
    MemoryStorage storage(clock);
    clock.ms = 2500;
    ASSERT_EQ(storage.write("kelvorn_prim", bytesOf("a")), StorageError::None);
    // The half second cannot come from unixSeconds, which gives only 1,800,000,002 at this moment;
    // the storage has to use nowMs as well.
    EXPECT_DOUBLE_EQ(*storage.modificationTime("kelvorn_prim"), 1'800'000'002.5);
    auto store = storage.openLocalStore("kelvorn_seco");
    // Time moves on between the two writes, so the two files can be told apart by their times.
    clock.ms = 4250;
    store->set("a", bytesOf("1"));
    ASSERT_EQ(store->flush(), FlushOutcome::WrittenNow);
    // A flush writes the store's file; the other file keeps its time.
    EXPECT_DOUBLE_EQ(*storage.modificationTime("kelvorn_seco"), 1'800'000'004.25);
    EXPECT_DOUBLE_EQ(*storage.modificationTime("kelvorn_prim"), 1'800'000'002.5);
}

TEST(MemoryStorage, FailsWritesBeyondItsCapacityAndKeepsTheOldFile) {
    StepClock clock;
    // The second argument is the capacity in bytes, shared by all files: 6 used of 10 leaves 4.
    MemoryStorage storage(clock, 10);
    ASSERT_EQ(storage.write("kelvorn_prim", bytesOf("123456")), StorageError::None);
    EXPECT_EQ(storage.freeSpace(), 4u);
    // Replacing counts the new bytes against the old ones, not beside them.
    EXPECT_EQ(storage.write("kelvorn_prim", bytesOf("1234567890")), StorageError::None);
    // Eleven bytes exceed the capacity even with the old ten given back, and the refused write
    // must leave those ten readable.
    EXPECT_EQ(storage.write("kelvorn_prim", bytesOf("12345678901")), StorageError::NoSpace);
    EXPECT_EQ(storage.read("kelvorn_prim").bytes, bytesOf("1234567890"));
    // The storage is exactly full, so even one byte under a new name is refused, and no empty file
    // may appear for it.
    EXPECT_EQ(storage.write("kelvorn_master", bytesOf("1")), StorageError::NoSpace);
    EXPECT_FALSE(storage.exists("kelvorn_master"));
}

}  // namespace
}  // namespace kelvorn::platform
