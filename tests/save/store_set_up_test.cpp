// Opening without a master file: first set-up, with and without older data.
#include <gtest/gtest.h>

#include <functional>

#include "store_fixture.hpp"

namespace kelvorn::save {
namespace {

using Call = testing::FaultyFileOps::Call;

class SetUp : public testing::StoreTest {};

TEST_F(SetUp, FreshInstallWritesBothCopiesAndTheMaster) {
    const auto so = open();
    EXPECT_EQ(so->FILE_STATUS(), READ_INITIALIZE);
    // isExist and loaded_iterator describe what was found on opening, which is nothing, although
    // the record in memory already carries counter 1.
    EXPECT_FALSE(so->isExist());
    EXPECT_EQ(so->loaded_iterator(), 0);
    const Record onlyCounter{{"savelastIterator", 1}};
    EXPECT_EQ(so->data, onlyCounter);
    EXPECT_EQ(state.recordFile("kelvorn_prim"), onlyCounter);
    EXPECT_EQ(state.localStore("kelvorn_seco"), onlyCounter);
    EXPECT_EQ(state.fileBytes("kelvorn_master"), (platform::Bytes{0, 0, 0, 1}));
    // size() reports the bytes of the encoded primary file, not the number of entries.
    EXPECT_EQ(so->size(), static_cast<double>(state.fileBytes("kelvorn_prim").size()));
    EXPECT_GT(MyFileObject::spaceAvailable(), 0.0);
    EXPECT_EQ(so->MASSDATA_WRITE_COUNT_LOG(), "ダミーデータ書き込み回数：0回");

    ASSERT_TRUE(so->flush());
    const auto written = state.recordFile("kelvorn_prim");
    // The first flush of a run does not raise the counter: it writes the same 1 that set-up
    // stored. The version key appears with the flush, since set-up leaves the counter as the sole
    // entry.
    EXPECT_EQ(written->at("savelastIterator"), Value(1));
    EXPECT_EQ(written->at("used_mfo_version_no_logx"), Value("1.0.6"));

    // The next launch finds set-up storage and reads it by the load table.
    const auto again = relaunch();
    EXPECT_EQ(again->FILE_STATUS(), READ_SUCCESS);
    EXPECT_TRUE(again->isExist());
    EXPECT_EQ(again->loaded_iterator(), 1);
}

TEST_F(SetUp, StorageFromBeforeTheCounterIsTakenOver) {
    // There is no savelastIterator here, which is what tells this record from one written with a
    // counter.
    const Record old{{"konaRyou", 321.5}, {"item4", 2}, {"charaNum", 3}};
    state.writeRecordFile("kelvorn_prim", old);

    const auto so = open();
    EXPECT_EQ(so->FILE_STATUS(), READ_OLD_RESERVE);
    EXPECT_TRUE(so->isExist());
    for (const auto& [key, value] : old) EXPECT_EQ(so->data.at(key), value) << key;
    EXPECT_EQ(so->data.at("savelastIterator"), Value(1));
    // Both copies must hold the old data together with the new counter, so that either of them
    // could serve the next launch alone.
    for (const auto& copy : {state.recordFile("kelvorn_prim"), state.localStore("kelvorn_seco")}) {
        ASSERT_TRUE(copy.has_value());
        EXPECT_EQ(copy->at("konaRyou"), Value(321.5));
        EXPECT_EQ(copy->at("savelastIterator"), Value(1));
    }
    // With the master in place, the next launch goes by the load table and does not take the
    // storage over again.
    EXPECT_TRUE(state.exists("kelvorn_master"));
    EXPECT_TRUE(so->flush());
}

// One combination of old copies without a master file. Times are in seconds, and "taken" is the
// "who" mark expected in the record afterwards.
struct OldCopies {
    const char* what;
    double primaryTime;    // 0: no primary file
    double secondaryTime;  // 0: no secondary store
    int primaryCounter;
    const char* taken;  // "prim", "seco" or "none"
};

void PrintTo(const OldCopies& row, std::ostream* out) {
    *out << row.what;
}

class OldData : public testing::StoreTest, public ::testing::WithParamInterface<OldCopies> {};

TEST_P(OldData, TheLaterOldCopyIsTakenOver) {
    const auto& row = GetParam();
    if (row.primaryTime > 0) {
        Record primary{{"who", "prim"}};
        // A counter of 0 in the row means the key is left out altogether, while the secondary
        // below stores an explicit 0. Both forms count as having no counter, so the modification
        // times decide between them.
        if (row.primaryCounter != 0) primary["savelastIterator"] = row.primaryCounter;
        state.writeRecordFile("kelvorn_prim", primary);
        state.setModificationTime("kelvorn_prim", row.primaryTime);
    }
    if (row.secondaryTime > 0) {
        state.writeLocalStore("kelvorn_seco", {{"who", "seco"}, {"savelastIterator", 0}});
        state.setModificationTime("kelvorn_seco", row.secondaryTime);
    }
    const auto so = open();
    const std::string taken = row.taken;
    if (taken == "none") {
        EXPECT_EQ(so->FILE_STATUS(), READ_INITIALIZE);
        EXPECT_FALSE(so->data.contains("who"));
    } else {
        EXPECT_EQ(so->FILE_STATUS(), READ_OLD_RESERVE);
        EXPECT_EQ(so->data.at("who"), Value(taken));
        // The winner is written to both places, so the copy that lost is replaced and cannot come
        // back at a later launch.
        EXPECT_EQ(state.recordFile("kelvorn_prim")->at("who"), Value(taken));
        EXPECT_EQ(state.localStore("kelvorn_seco")->at("who"), Value(taken));
    }
}

// At equal times, 1500 and 1500, the secondary is taken, unlike the reserve files, where a tie
// goes to the first.
INSTANTIATE_TEST_SUITE_P(
    Choices, OldData,
    ::testing::Values(OldCopies{"primary_later", 2000, 1000, 0, "prim"},
                      OldCopies{"secondary_later", 1000, 2000, 0, "seco"},
                      OldCopies{"equal_times_pick_secondary", 1500, 1500, 0, "seco"},
                      OldCopies{"primary_only", 1000, 0, 0, "prim"},
                      OldCopies{"secondary_only", 0, 1000, 0, "seco"},
                      // A counter means this version wrote the copy: its lost
                      // master is no reason to set up over it.
                      OldCopies{"a_primary_with_a_counter_is_kept", 2000, 0, 8, "prim"},
                      OldCopies{"a_primary_with_a_counter_wins_over_an_old_secondary", 2000, 1000,
                                8, "prim"}),
    [](const auto& info) { return std::string(info.param.what); });

TEST_F(SetUp, AFailedSetUpRefusesWritesForTheRun) {
    struct Case {
        const char* what;
        testing::FaultyFileOps::Fault fault;
        bool lessMemory;
    };
    // Files are written under a ".tmp" name and renamed into place, so the open and close faults
    // name the temporary file and the rename fault the final one. Of the three, the failing close
    // is the one that also raises LESS_MEMORY_FLG.
    for (const auto& [what, fault, lessMemory] :
         {Case{"master not written", {Call::Open, "kelvorn_master.tmp", ENOSPC}, false},
          Case{"primary not written", {Call::Rename, "kelvorn_prim", EIO}, false},
          Case{"primary does not close", {Call::Close, "kelvorn_prim.tmp", EIO}, true}}) {
        SCOPED_TRACE(what);
        // This removes the directory itself and not just its contents, so the storage has to be
        // able to make it again.
        std::filesystem::remove_all(dir.path());
        ops->clear();
        ops->add(fault);
        const auto so = relaunch();
        EXPECT_EQ(so->FILE_STATUS(), READ_INITIALIZE);
        // The game still gets a usable record in memory; just the saving is refused, through
        // DENY_FLG and a false result from flush.
        EXPECT_EQ(so->data, (Record{{"savelastIterator", 1}}));
        EXPECT_FALSE(so->flush());
        EXPECT_EQ(MyFileObject::LESS_MEMORY_FLG(), lessMemory);
        EXPECT_EQ(so->DENY_FLG(), 1);

        // The next launch, with the device well again, sets up afresh or
        // reads what the set-up left.
        ops->clear();
        const auto next = relaunch();
        EXPECT_TRUE(next->flush());
        EXPECT_FALSE(MyFileObject::LESS_MEMORY_FLG());
    }
}

// A take-over that cannot write the master still saves: what it flushes
// carries a counter, and the next launch keeps that copy.
TEST_F(SetUp, ATakeOverWithoutAMasterSavesAndIsKeptNextTime) {
    state.writeUnsealedRecordFile("kelvorn_prim", {{"konaRyou", 800.0}});
    ops->add({Call::Open, "kelvorn_master.tmp", ENOSPC});
    const auto so = open();
    // The error is reported but writes stay allowed, unlike after a failed fresh set-up: here
    // there is older data, and the primary file can still be saved.
    EXPECT_EQ(so->masterErrorType(), ERROR_TYPE_WRITE_Error);
    EXPECT_EQ(so->FILE_STATUS(), READ_OLD_RESERVE);
    EXPECT_EQ(so->DENY_FLG(), 0);
    EXPECT_EQ(so->data.at("konaRyou"), Value(800.0));
    so->data["talkPoint"] = 70;
    EXPECT_TRUE(so->flush());

    ops->clear();
    const auto next = relaunch();
    // The master is still missing, so this launch is a take-over again. It finds the copy flushed
    // above, with talkPoint 70, and this time leaves a master file behind.
    EXPECT_EQ(next->FILE_STATUS(), READ_OLD_RESERVE);
    EXPECT_EQ(next->data.at("konaRyou"), Value(800.0));
    EXPECT_EQ(next->data.at("talkPoint"), Value(70));
    EXPECT_TRUE(state.exists("kelvorn_master"));
}

// Copies with counters were written by this version: losing the master
// file (or finding something else in its place) must not set up a new
// record over them.
TEST_F(SetUp, AMissingOrUnusableMasterKeepsTheNewerCopy) {
    // breakMaster puts something unusable at the master's path; masterWritable tells whether
    // opening can replace it with a proper file.
    struct Case {
        const char* what;
        std::function<void(const std::filesystem::path&)> breakMaster;
        bool masterWritable;
    };
    // "deleted" needs no action, as the directory was just emptied. A rename cannot put a file
    // over a directory, so that case stays broken, while it replaces a symlink itself without
    // following it.
    const Case cases[] = {
        {"deleted", [](const auto&) {}, true},
        {"a directory", [](const auto& master) { std::filesystem::create_directory(master); },
         false},
        {"a symlink loop",
         [](const auto& master) { std::filesystem::create_symlink(master, master); }, true},
    };
    for (const auto& [what, breakMaster, masterWritable] : cases) {
        for (const bool primaryNewer : {true, false}) {
            SCOPED_TRACE(std::string(what) +
                         (primaryNewer ? ", primary newer" : ", secondary newer"));
            dir.clear();
            // The leads are 40 to 38 and 31 to 30, both within the difference of 5 that an
            // ordinary load leaves alone. The older copy being rewritten below is therefore the
            // work of the take-over.
            state.writeRecordFile("kelvorn_prim",
                                  testing::markedRecord(primaryNewer ? 40 : 30, "prim"));
            state.writeLocalStore("kelvorn_seco",
                                  testing::markedRecord(primaryNewer ? 38 : 31, "seco"));
            breakMaster(dir / "kelvorn_master");
            const auto so = relaunch();
            const char* newer = primaryNewer ? "prim" : "seco";
            EXPECT_EQ(so->FILE_STATUS(), READ_OLD_RESERVE);
            EXPECT_EQ(so->data.at("who"), Value(newer));
            EXPECT_EQ(so->loaded_iterator(), primaryNewer ? 40 : 31);
            // Writes stay allowed even where a directory blocks the master file, because the
            // counters in the copies are enough to find the data again.
            EXPECT_EQ(so->DENY_FLG(), 0);
            EXPECT_TRUE(so->flush());
            EXPECT_EQ(state.recordFile("kelvorn_prim")->at("who"), Value(newer));
            EXPECT_EQ(state.localStore("kelvorn_seco")->at("who"), Value(newer));
            EXPECT_EQ(std::filesystem::is_regular_file(dir / "kelvorn_master"), masterWritable);
            if (masterWritable) {
                EXPECT_EQ(state.fileBytes("kelvorn_master"), (platform::Bytes{0, 0, 0, 1}));
            }

            const auto next = relaunch();
            EXPECT_EQ(next->data.at("who"), Value(newer));
            // One flush after opening keeps the loaded counter, so the next launch reads the same
            // number: 40 or 31.
            EXPECT_EQ(next->loaded_iterator(), so->loaded_iterator());
        }
    }
}

}  // namespace
}  // namespace kelvorn::save
