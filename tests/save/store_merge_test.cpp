// Taking over the legacy local store and the reserve files.
#include <gtest/gtest.h>

#include <functional>

#include "save/record_cbor.hpp"

#include "store_fixture.hpp"

namespace kelvorn::save {
namespace {

using Call = testing::FaultyFileOps::Call;

class Merge : public testing::StoreTest {
  protected:
    // Storage this version set up, at counter 20, long before any reserve
    // file a test writes.
    void setUpStorage() {
        // Without the master file, opening would take these copies over as older storage and
        // report READ_OLD_RESERVE, so the tests below that expect READ_SUCCESS depend on this
        // line.
        state.writeMaster();
        // Both copies carry counter 20, and with equal counters the secondary is the one used.
        // That is why "who" reads "seco" after a plain opening.
        state.writeRecordFile("kelvorn_prim", testing::markedRecord(20, "prim"));
        state.writeLocalStore("kelvorn_seco", testing::markedRecord(20, "seco"));
        // 500 lies before the times of 1000 to 3000 that the reserve tests set, so a reserve file
        // counts as newer than both copies.
        state.setModificationTime("kelvorn_prim", 500);
        state.setModificationTime("kelvorn_seco", 500);
    }
};

TEST_F(Merge, TheLegacyStoreIsMergedOnceWhenItWasInstalled) {
    setUpStorage();
    const Record legacy{{"install", 1}, {"konaRyou", 640.25}, {"item7", 3}};
    state.writeLocalStore("kelvorn", legacy);

    // READ_OLD_RESERVE covers data taken from the legacy store as well as from a reserve file.
    const auto so = open();
    EXPECT_EQ(so->FILE_STATUS(), READ_OLD_RESERVE);
    EXPECT_EQ(so->data.at("konaRyou"), Value(640.25));  // same-named keys are overwritten
    EXPECT_EQ(so->data.at("item7"), Value(3));
    // The flag is saved inside the record itself, and its presence there is what keeps later
    // launches from merging again.
    EXPECT_EQ(so->data.at("oldLocalStoreConvertedFlg"), Value(1));
    // The legacy store has no "who", so the value of the loaded copy survives: the merge lays keys
    // over the record and does not replace it.
    EXPECT_EQ(so->data.at("who"), Value("seco"));
    const auto stored = state.recordFile("kelvorn_prim");
    EXPECT_EQ(stored->at("oldLocalStoreConvertedFlg"), Value(1));
    EXPECT_EQ(stored->at("item7"), Value(3));
    EXPECT_EQ(state.localStore("kelvorn"), legacy);  // only ever read

    // Later openings leave the record alone, whatever the legacy store holds.
    state.writeLocalStore("kelvorn", {{"install", 1}, {"konaRyou", 1.0}});
    // A second merge would bring in the 1.0 just written, so 640.25 here shows that the stored
    // flag was honoured.
    const auto again = relaunch();
    EXPECT_EQ(again->FILE_STATUS(), READ_SUCCESS);
    EXPECT_EQ(again->data.at("konaRyou"), Value(640.25));
}

TEST_F(Merge, TheLegacyStoreWithoutTheInstallMarkIsIgnored) {
    setUpStorage();
    // The mark is present but 0, so it is the value that decides, not whether the key exists.
    state.writeLocalStore("kelvorn", {{"install", 0}, {"konaRyou", 1.0}});
    const auto so = open();
    EXPECT_EQ(so->FILE_STATUS(), READ_SUCCESS);
    // 12.5 is what the copies from setUpStorage hold; a merge would have put 1.0 over it.
    EXPECT_EQ(so->data.at("konaRyou"), Value(12.5));
}

TEST_F(Merge, AMissingLegacyStoreIsNeverCreated) {
    open();
    EXPECT_FALSE(state.exists("kelvorn"));
}

// One pair of modification times in seconds, with the "from" value of the reserve file expected to
// win.
struct ReserveCase {
    const char* what;
    double firstTime;
    double secondTime;
    const char* merged;
};

// GoogleTest finds this by argument-dependent lookup and prints the row's name in failure messages
// instead of its raw bytes.
void PrintTo(const ReserveCase& row, std::ostream* out) {
    *out << row.what;
}

class ReserveChoice : public Merge, public ::testing::WithParamInterface<ReserveCase> {};

TEST_P(ReserveChoice, TheLaterFileIsMergedAndBothGo) {
    setUpStorage();
    // Each file has a key the other lacks. "kiroku" in the result therefore tells whether reserve1
    // was merged, and would also show up if both files were merged one after the other.
    state.writeRecordFile("kelvorn_reserve1", {{"from", "reserve1"}, {"kiroku", 400.0}});
    state.writeRecordFile("kelvorn_reserve2", {{"from", "reserve2"}, {"talkPoint", 30}});
    state.setModificationTime("kelvorn_reserve1", GetParam().firstTime);
    state.setModificationTime("kelvorn_reserve2", GetParam().secondTime);

    const auto so = open();
    EXPECT_EQ(so->FILE_STATUS(), READ_OLD_RESERVE);
    EXPECT_EQ(so->data.at("from"), Value(GetParam().merged));
    EXPECT_EQ(so->data.contains("kiroku"), std::string(GetParam().merged) == "reserve1");
    // The merged record has to be in the primary file by now, because both reserve files are gone
    // and nothing else would hold their data.
    EXPECT_EQ(state.recordFile("kelvorn_prim")->at("from"), Value(GetParam().merged));
    EXPECT_FALSE(state.exists("kelvorn_reserve1"));
    EXPECT_FALSE(state.exists("kelvorn_reserve2"));
}

// The second file wins when it is strictly later: 1000 against 2000 takes reserve2, while 2000
// against 2000 stays with reserve1. The row names become test names, so they keep to letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Times, ReserveChoice,
                         ::testing::Values(ReserveCase{"second_later", 1000, 2000, "reserve2"},
                                           ReserveCase{"first_later", 3000, 2000, "reserve1"},
                                           ReserveCase{"equal_times_pick_first", 2000, 2000,
                                                       "reserve1"}),
                         [](const auto& info) { return std::string(info.param.what); });

TEST_F(Merge, ADamagedReserveFileGoesAndTheOtherIsMerged) {
    setUpStorage();
    state.writeTruncatedRecordFile("kelvorn_reserve1", {{"from", "reserve1"}, {"pad", "xxxxxxxx"}});
    state.writeRecordFile("kelvorn_reserve2", {{"from", "reserve2"}});
    const auto so = open();
    EXPECT_EQ(so->data.at("from"), Value("reserve2"));
    // A file that reads but does not decode is dropped, since another launch would find it just as
    // damaged. One whose read fails is kept instead, as AReserveFileThatFailsToReadStays checks.
    EXPECT_FALSE(state.exists("kelvorn_reserve1"));
    EXPECT_FALSE(state.exists("kelvorn_reserve2"));
}

// The reserve data must not be deleted before the record holding it is in
// place: while no flush succeeds the files stay for the next launch.
TEST_F(Merge, ReserveFilesStayUntilTheMergedRecordIsSaved) {
    setUpStorage();
    state.writeRecordFile("kelvorn_reserve1", {{"kiroku", 777.0}});
    // Both ways of saving are blocked: the primary's temporary file cannot be opened, and the
    // secondary's flush fails. With one of them working, the merged record could reach storage and
    // the reserve file might go.
    ops->add({Call::Open, "kelvorn_prim.tmp", ENOSPC});
    storage->setLocalFlush("kelvorn_seco", platform::FlushOutcome::Failed);
    const auto so = open();
    // The merge still shows in memory, so the game runs with the reserve data even though none of
    // it is saved yet.
    EXPECT_EQ(so->data.at("kiroku"), Value(777.0));
    EXPECT_TRUE(state.exists("kelvorn_reserve1"));
    EXPECT_FALSE(state.recordFile("kelvorn_prim")->contains("kiroku"));

    ops->clear();
    const auto next = relaunch();
    // The reserve file is still there, so this launch merges it a second time, saves the result
    // and then deletes it.
    EXPECT_EQ(next->FILE_STATUS(), READ_OLD_RESERVE);
    EXPECT_EQ(state.recordFile("kelvorn_prim")->at("kiroku"), Value(777.0));
    EXPECT_FALSE(state.exists("kelvorn_reserve1"));
}

// A merge whose own flush failed: the player's later changes must not be
// undone by the same reserve at the next launch, whether its deletion
// went through or not.
TEST_F(Merge, AReserveIsNeverMergedAgainOverNewerData) {
    for (const bool deletionFails : {false, true}) {
        SCOPED_TRACE(deletionFails ? "the reserve cannot be deleted" : "the reserve is deleted");
        // Both passes use the same directory and the same fault list, so each starts by emptying
        // them.
        dir.clear();
        setUpStorage();
        state.writeRecordFile("kelvorn_reserve1", {{"soundNg", 1}});
        ops->clear();
        ops->add({Call::Open, "kelvorn_prim.tmp", EIO, 0, 1});
        if (deletionFails) ops->add({Call::Unlink, "kelvorn_reserve1", EIO});
        launch();
        storage->setLocalFlush("kelvorn_seco", platform::FlushOutcome::Failed);
        const auto so = open();
        ASSERT_EQ(so->data.at("soundNg"), Value(1));
        EXPECT_TRUE(state.exists("kelvorn_reserve1"));

        storage->clearFaults();
        clock.now += 5000.0;
        so->data["soundNg"] = 0;  // the player turns the sound back on
        ASSERT_TRUE(so->flush());
        ASSERT_TRUE(so->checkpoint());
        // Once the changed record is stored, the reserve is deleted; it remains just in the pass
        // where the unlink fails.
        EXPECT_EQ(state.exists("kelvorn_reserve1"), deletionFails);

        ops->clear();
        const auto next = relaunch();
        // In the pass with the failing unlink, the reserve holding soundNg 1 is still present at
        // this launch. Reading 0 shows it was recognised as merged already and was merely removed.
        EXPECT_EQ(next->data.at("soundNg"), Value(0));
        EXPECT_FALSE(state.exists("kelvorn_reserve1"));
    }
}

// Older versions own the legacy store: whatever state it is in, the game
// reads it at most, never changes it, and saves on.
TEST_F(Merge, ALegacyStoreInAnyStateIsNeverChangedAndNeverStopsSaving) {
    // "converted" puts the flag into the stored record beforehand; "merged" says whether konaRyou
    // is expected to come from the legacy store.
    struct Case {
        const char* what;
        bool converted;
        bool merged;
        std::function<void(const testing::StoredState&)> write;
    };
    // The unchecked write gets an entry into the store that a Record could not carry. That entry
    // is left out of the merge while konaRyou beside it still comes through as 9.5.
    const auto oddEntry = [](const testing::StoredState& stored) {
        stored.writeUncheckedLocalStore("kelvorn", {{"install", encodeValue(1)},
                                                    {"konaRyou", encodeValue(9.5)},
                                                    {"odd", {0xA1, 0x61, 'a', 0x01}}});
    };
    const Case cases[] = {
        {"not a database", false, false,
         [](const auto& stored) { stored.writeFile("kelvorn", platform::Bytes(3000, 0x5A)); }},
        {"without the entries table", false, false,
         [](const auto& stored) {
             stored.writeFile("kelvorn", {});  // SQLite takes an empty file as an empty database
         }},
        {"with an entry the record cannot hold", false, true, oddEntry},
        {"converted, with an entry the record cannot hold", true, false, oddEntry},
    };
    for (const auto& [what, converted, merged, write] : cases) {
        SCOPED_TRACE(what);
        dir.clear();
        setUpStorage();
        if (converted) {
            // The flag goes into the secondary because, at equal counters of 20, that is the copy
            // opening uses.
            auto record = testing::markedRecord(20, "seco");
            record["oldLocalStoreConvertedFlg"] = 1;
            state.writeLocalStore("kelvorn_seco", record);
        }
        write(state);
        // Taken after the case has written its store, then compared after opening and again after
        // a flush, so a change made by either step is caught.
        const auto before = state.fileBytes("kelvorn");
        const auto so = relaunch();
        ASSERT_EQ(state.fileBytes("kelvorn"), before);
        EXPECT_FALSE(MyFileObject::LESS_MEMORY_FLG());
        EXPECT_EQ(so->data.contains("odd"), false);
        // 9.5 comes from the legacy store, 12.5 from the copies of setUpStorage.
        EXPECT_EQ(so->data.at("konaRyou"), Value(merged ? 9.5 : 12.5));
        so->data["talkPoint"] = 5;
        EXPECT_TRUE(so->flush());
        EXPECT_EQ(state.fileBytes("kelvorn"), before);
        // The store must not be moved aside as damaged either. A "-journal" file is SQLite's
        // rollback journal, which would point to a write transaction on the legacy store.
        EXPECT_FALSE(state.exists("kelvorn.damaged"));
        EXPECT_FALSE(state.exists("kelvorn-journal"));
    }
}

TEST_F(Merge, AReserveFileThatFailsToReadStays) {
    setUpStorage();
    state.writeRecordFile("kelvorn_reserve1", {{"kiroku", 5.0}});
    ops->add({Call::Read, "kelvorn_reserve1", EIO, 0, 1});
    const auto so = open();
    // Nothing was merged, so this counts as an ordinary load; the read error does not spoil the
    // opening.
    EXPECT_EQ(so->FILE_STATUS(), READ_SUCCESS);
    EXPECT_TRUE(state.exists("kelvorn_reserve1"));
    // A launch whose read succeeds merges the file after all, so a passing read error delays the
    // data but does not lose it.
    EXPECT_EQ(relaunch()->data.at("kiroku"), Value(5.0));
}

}  // namespace
}  // namespace kelvorn::save
