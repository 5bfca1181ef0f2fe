// The save store behaves the same on the directory storage and on the
// storage in memory the soak and the benchmarks run on: set-up, every row
// of the load table that reads a copy, the failure row, and the take-overs
// that go by modification time. Stored states are made through the storage
// interface alone, so that both storages are given the very same ones.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cmath>
#include <memory>

#include "fake_clock.hpp"
#include "platform/storage/directory_storage.hpp"
#include "platform/storage/memory_storage.hpp"
#include "save/my_file_object.hpp"
#include "save/record_copies.hpp"
#include "save/record_file.hpp"
#include "stored_state.hpp"
#include "temp_dir.hpp"

namespace kelvorn::save {
namespace {

using testing::markedRecord;

enum class Kind { Directory, Memory };

// Runs each test on both storages. MyFileObject keeps its state for the whole run in statics, so
// TearDown resets it before storage_ and clock_, which useStorage received by reference, are
// destroyed.
class StoreOnEachStorage : public ::testing::TestWithParam<Kind> {
  protected:
    void SetUp() override { launch(); }
    void TearDown() override { MyFileObject::resetRun(); }

    // A new launch: nothing of the last run stays in memory but the storage.
    void launch() {
        // The run ends first, while the storage it was using still exists; the directory branch
        // destroys that storage next.
        MyFileObject::resetRun();
        if (GetParam() == Kind::Directory) {
            // Assigning directly would build the new storage while the old one was still alive on
            // the same directory. Resetting first closes the old one, as the end of a process
            // would.
            storage_.reset();
            storage_ = std::make_unique<platform::DirectoryStorage>(dir_.path());
        } else if (!storage_) {
            // The memory storage plays the part of the disk, so it is made once per test and kept.
            // A new one at each launch would lose everything the last run saved.
            storage_ = std::make_unique<platform::MemoryStorage>(clock_);
        }
        MyFileObject::useStorage(*storage_, clock_);
    }
    std::shared_ptr<MyFileObject> open() { return MyFileObject::getLocal("kelvorn"); }
    std::shared_ptr<MyFileObject> relaunch() {
        launch();
        return open();
    }

    void writeFile(const std::string& name, const platform::Bytes& bytes) {
        // A failed ASSERT leaves just this helper, not the test that called it, so the test runs
        // on with whatever state is there.
        ASSERT_EQ(storage_->write(name, bytes), platform::StorageError::None);
    }
    void writeRecordFile(const std::string& name, const Record& record) {
        writeFile(name, encodeRecordFile(record));
    }
    void writeLocalStore(const std::string& name, const Record& record) {
        const auto store = storage_->openLocalStore(name);
        ASSERT_NE(store, nullptr);
        // Emptied first, so that no entry of an earlier record is left beside the new ones.
        // Writing an empty record thus leaves a store without entries, which
        // RefusesWritesWhenNeitherCopyReads uses.
        store->clear();
        ASSERT_TRUE(writeLocalCopy(*store, record, LocalCopyWrite::Mirror));
    }
    void setModificationTime(const std::string& name, double seconds) {
        // The memory storage has its own setter. For real files utimensat sets access and
        // modification time alike, in whole seconds, because the cast drops any fraction.
        if (auto* memory = dynamic_cast<platform::MemoryStorage*>(storage_.get())) {
            ASSERT_TRUE(memory->setModificationTime(name, seconds));
            return;
        }
        const timespec times[2] = {{static_cast<time_t>(seconds), 0},
                                   {static_cast<time_t>(seconds), 0}};
        ASSERT_EQ(utimensat(AT_FDCWD, (dir_.path() / name).c_str(), times, 0), 0);
    }

    std::optional<Record> recordFile(const std::string& name) {
        const auto read = storage_->read(name);
        if (!read.ok()) return std::nullopt;
        return decodeRecordFile(read.bytes).record;
    }
    std::optional<Record> localStore(const std::string& name) {
        const auto store = storage_->readLocalStore(name);
        if (!store) return std::nullopt;
        return readLocalCopy(*store).record;
    }
    // A missing record gives -1, which matches no expected counter, so the check fails with a
    // clear value instead of reading an empty optional.
    int counterIn(const std::optional<Record>& record) { return record ? counterOf(*record) : -1; }

    // Members are destroyed in reverse order, so storage_ goes before the clock and the directory
    // it works on. Keep it last.
    testing::TempDir dir_;
    testing::FakeClock clock_;
    std::unique_ptr<platform::Storage> storage_;
};

TEST_P(StoreOnEachStorage, SetsUpAFreshInstallAndKeepsEveryFlushForTheNextLaunch) {
    const auto so = open();
    EXPECT_EQ(so->FILE_STATUS(), READ_INITIALIZE);
    EXPECT_EQ(storage_->read("kelvorn_master").bytes, (platform::Bytes{0, 0, 0, 1}));
    EXPECT_EQ(counterIn(recordFile("kelvorn_prim")), 1);
    EXPECT_EQ(counterIn(localStore("kelvorn_seco")), 1);

    so->data["konaRyou"] = 12.5;
    ASSERT_TRUE(so->flush());
    // The first flush after set-up stores the data under the counter 1 that set-up already wrote;
    // the second one moves it to 2, which the relaunch below reads as loaded_iterator.
    EXPECT_EQ(counterIn(recordFile("kelvorn_prim")), 1);
    so->data["sozaiNokori"] = 999.5;
    ASSERT_TRUE(so->flush());
    // Without a checkpoint the secondary copy keeps what opening left.
    EXPECT_EQ(counterIn(localStore("kelvorn_seco")), 1);

    const auto again = relaunch();
    EXPECT_EQ(again->FILE_STATUS(), READ_SUCCESS);
    EXPECT_EQ(again->data.at("konaRyou"), Value(12.5));
    EXPECT_EQ(again->data.at("sozaiNokori"), Value(999.5));
    EXPECT_EQ(again->loaded_iterator(), 2);
    // At this point the primary is at 2 and the secondary at 1. A lead of 1 is too small for
    // opening to repair, so it takes the checkpoint to bring the secondary up.
    ASSERT_TRUE(again->checkpoint());
    EXPECT_EQ(counterIn(localStore("kelvorn_seco")), 2);
}

// One state of the two copies and what opening should make of it. "used" is the "who" mark of the
// copy whose data is expected, and the two flags tell which copy should then carry the other's
// mark.
struct CopiesRow {
    const char* what;
    int primary;    // counter, or 0 for no primary file
    int secondary;  // counter
    int status;
    const char* used;
    bool primaryRewritten;
    bool secondaryRewritten;
};

// A lag of up to 5 is tolerated: 57 against 52 leaves the secondary alone, 57 against 51 rewrites
// it. At equal counters the secondary is used.
const CopiesRow kCopiesRows[] = {
    {"primary ahead by 5", 57, 52, READ_SUCCESS, "prim", false, false},
    {"primary ahead by 6", 57, 51, READ_SUCCESS, "prim", false, true},
    {"equal counters", 40, 40, READ_SUCCESS, "seco", false, false},
    {"secondary ahead by 6", 54, 60, READ_SUCCESS, "seco", true, false},
    {"no primary file", 0, 30, READ_SECO_ONLY, "seco", true, false},
};

TEST_P(StoreOnEachStorage, TakesTheNewerCopyAndRepairsTheOther) {
    for (const CopiesRow& row : kCopiesRows) {
        SCOPED_TRACE(row.what);
        // The run of the previous row is ended before its files are removed, so that it does not
        // outlive the storage state it was opened on.
        MyFileObject::resetRun();
        for (const char* file : {"kelvorn_prim", "kelvorn_seco", "kelvorn_master"}) {
            if (storage_->exists(file)) storage_->remove(file);
        }
        // Without a master file, opening would go through the take-over and report
        // READ_OLD_RESERVE instead of the load table's status.
        writeFile("kelvorn_master", {0, 0, 0, 1});
        if (row.primary > 0) writeRecordFile("kelvorn_prim", markedRecord(row.primary, "prim"));
        writeLocalStore("kelvorn_seco", markedRecord(row.secondary, "seco"));

        const auto so = relaunch();
        EXPECT_EQ(so->FILE_STATUS(), row.status);
        EXPECT_EQ(so->data.at("who"), Value(row.used));
        const auto primary = recordFile("kelvorn_prim");
        ASSERT_TRUE(primary.has_value());
        // A copy was rewritten if it now bears the mark of the other one. In the row "primary
        // ahead by 6" both copies end up marked "prim"; the second condition keeps the primary,
        // which was the source, from counting as rewritten.
        EXPECT_EQ(primary->at("who") == Value(row.used) && row.used != std::string("prim"),
                  row.primaryRewritten);
        const auto secondary = localStore("kelvorn_seco");
        ASSERT_TRUE(secondary.has_value());
        EXPECT_EQ(secondary->at("who") == Value(row.used) && row.used != std::string("seco"),
                  row.secondaryRewritten);
    }
}

TEST_P(StoreOnEachStorage, RefusesWritesWhenNeitherCopyReads) {
    writeFile("kelvorn_master", {0, 0, 0, 1});
    auto cut = encodeRecordFile(markedRecord(9, "prim"));
    // Half a record file cannot be decoded, and the empty secondary below gives no usable record
    // either, so neither copy is left to repair the other from.
    cut.resize(cut.size() / 2);
    writeFile("kelvorn_prim", cut);
    writeLocalStore("kelvorn_seco", {});

    const auto so = relaunch();
    EXPECT_EQ(so->FILE_STATUS(), READ_FAILURE);
    EXPECT_EQ(so->DENY_FLG(), 1);
    EXPECT_EQ(storage_->read("kelvorn_errorlog").bytes, (platform::Bytes{0, 0, 0, 1}));
    so->data["konaRyou"] = 1.0;
    // Refusing the flush keeps a nearly empty record from replacing files that may still hold
    // something of the player's data.
    EXPECT_FALSE(so->flush());
    EXPECT_EQ(storage_->read("kelvorn_prim").bytes, cut);  // the damaged file is left alone
}

TEST_P(StoreOnEachStorage, MergesTheNewerReserveFileByItsTime) {
    writeFile("kelvorn_master", {0, 0, 0, 1});
    writeRecordFile("kelvorn_prim", markedRecord(20, "prim"));
    writeLocalStore("kelvorn_seco", markedRecord(20, "seco"));
    setModificationTime("kelvorn_prim", 500);
    setModificationTime("kelvorn_seco", 500);
    // item3 is in the older reserve file alone, so its absence below shows that the losing file is
    // dropped and not merged underneath.
    writeRecordFile("kelvorn_reserve1", {{"konaRyou", 1.0}, {"item3", 1}});
    writeRecordFile("kelvorn_reserve2", {{"konaRyou", 2.0}});
    setModificationTime("kelvorn_reserve1", 800);
    setModificationTime("kelvorn_reserve2", 900);

    const auto so = relaunch();
    EXPECT_EQ(so->FILE_STATUS(), READ_OLD_RESERVE);
    EXPECT_EQ(so->data.at("konaRyou"), Value(2.0));
    EXPECT_FALSE(so->data.contains("item3"));
    EXPECT_FALSE(storage_->exists("kelvorn_reserve1"));
    EXPECT_FALSE(storage_->exists("kelvorn_reserve2"));
    // Both reserve files are gone by now, so 2.0 can come from the saved record alone.
    EXPECT_EQ(relaunch()->data.at("konaRyou"), Value(2.0));
}

TEST_P(StoreOnEachStorage, TakesOverStorageFromBeforeTheMasterFile) {
    // There is no master file and the record has no counter, which marks it as data from an older
    // version.
    writeRecordFile("kelvorn_prim", {{"konaRyou", 640.25}, {"item7", 3}});
    const auto so = relaunch();
    EXPECT_EQ(so->FILE_STATUS(), READ_OLD_RESERVE);
    EXPECT_EQ(so->data.at("item7"), Value(3));
    EXPECT_EQ(recordFile("kelvorn_prim")->at("konaRyou"), Value(640.25));
    EXPECT_EQ(localStore("kelvorn_seco")->at("konaRyou"), Value(640.25));
    // The take-over also wrote the master file, so the second launch is an ordinary load.
    EXPECT_EQ(relaunch()->FILE_STATUS(), READ_SUCCESS);
}

TEST_P(StoreOnEachStorage, MergesAnInstalledLegacyStoreOnce) {
    // Opening once sets up the storage, so the legacy store written below meets an existing record
    // and master file, not a fresh install.
    open();
    MyFileObject::resetRun();
    writeLocalStore("kelvorn", {{"install", 1}, {"konaRyou", 640.25}});
    const auto so = relaunch();
    EXPECT_EQ(so->FILE_STATUS(), READ_OLD_RESERVE);
    EXPECT_EQ(so->data.at("konaRyou"), Value(640.25));
    // The legacy store still holds the install mark and 640.25. A second merge at the next launch
    // would undo this 7.0.
    so->data["konaRyou"] = 7.0;
    ASSERT_TRUE(so->flush());
    const auto again = relaunch();
    EXPECT_EQ(again->FILE_STATUS(), READ_SUCCESS);
    EXPECT_EQ(again->data.at("konaRyou"), Value(7.0));
}

INSTANTIATE_TEST_SUITE_P(EachStorage, StoreOnEachStorage,
                         ::testing::Values(Kind::Directory, Kind::Memory), [](const auto& info) {
                             return info.param == Kind::Directory ? "Directory" : "Memory";
                         });

}  // namespace
}  // namespace kelvorn::save
