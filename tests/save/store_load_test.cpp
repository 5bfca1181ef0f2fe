// Opening with a master file present: every row of the load table, on a
// real storage directory.
#include <gtest/gtest.h>

#include "runtime/debug_log.hpp"
#include "store_fixture.hpp"

namespace kelvorn::save {
namespace {

using testing::markedRecord;

// Checks what opening decides from the two stored copies: which record is used, which copy is
// repaired and whether the run may write at all. A LoadRow gives both copies and the expected
// outcome; store() puts them on disk beside a master file, open() loads them, and one test body
// compares memory, files and flags, then tries a flush. Each readable record carries a "who" mark
// naming its copy, so the source can be told even when the counters are equal. Separate tests
// cover a later launch, a read error and the one store per name.
struct StoredCopy {
    enum Kind { Missing, Counter, Truncated, Garbage, Empty } kind;
    int counter = 0;
};

StoredCopy missing() {
    return {StoredCopy::Missing};
}
StoredCopy counter(int value) {
    return {StoredCopy::Counter, value};
}
StoredCopy truncated() {
    return {StoredCopy::Truncated, 9};
}
StoredCopy garbage() {
    return {StoredCopy::Garbage};
}
StoredCopy empty() {
    return {StoredCopy::Empty};
}

struct LoadRow {
    const char* what;
    StoredCopy primary;
    StoredCopy secondary;
    int status;
    const char* used;  // "prim", "seco" or "new"
    int primaryError;
    bool primaryRewritten;
    bool secondaryRewritten;
    bool refused;
};

// gtest finds this by argument-dependent lookup and prints the row's name in failure messages
// instead of its raw bytes.
void PrintTo(const LoadRow& row, std::ostream* out) {
    *out << row.what;
}

// The TEST_F tests below share this fixture without a row. GetParam() is valid in TEST_P tests
// only, so store() takes the row as an argument.
class LoadTable : public testing::StoreTest, public ::testing::WithParamInterface<LoadRow> {
  protected:
    void store(const LoadRow& row) {
        state.writeMaster();
        // A stale error log is there in every row: rows that read a copy
        // delete it, the failure row writes it again.
        state.writeFile("kelvorn_errorlog", {9, 9});
        switch (row.primary.kind) {
            case StoredCopy::Counter:
                state.writeRecordFile("kelvorn_prim", markedRecord(row.primary.counter, "prim"));
                break;
            case StoredCopy::Truncated:
                state.writeTruncatedRecordFile("kelvorn_prim", markedRecord(9, "prim"));
                break;
            case StoredCopy::Garbage:
                state.writeFile("kelvorn_prim", {0xFF, 0x13, 0x37, 0x00, 0x42});
                break;
            // Missing writes nothing, so there is no primary file when the store opens.
            default:
                break;
        }
        switch (row.secondary.kind) {
            case StoredCopy::Counter:
                state.writeLocalStore("kelvorn_seco", markedRecord(row.secondary.counter, "seco"));
                break;
            // The store is there but has no entries; loading treats it like a missing copy.
            case StoredCopy::Empty:
                state.writeLocalStore("kelvorn_seco", {});
                break;
            default:
                break;
        }
    }
};

TEST_P(LoadTable, DecidesRecordRepairsAndWrites) {
    const auto& row = GetParam();
    store(row);
    // Taken before open(), which may rewrite the file. Bytes are kept rather than a record because
    // a truncated or garbled primary has no whole record to compare.
    const auto primaryBefore = state.fileBytes("kelvorn_prim");

    const auto so = open();

    EXPECT_EQ(so->FILE_STATUS(), row.status);
    EXPECT_EQ(so->primaryErrorType(), row.primaryError);
    const std::string used = row.used;
    if (used == "new") {
        // The comparison is exact: nothing of a damaged copy may leak into the new record, which
        // starts at counter 1.
        EXPECT_EQ(so->data, (Record{{"savelastIterator", 1}}));
    } else {
        EXPECT_EQ(so->data.at("who"), Value(used));
        EXPECT_EQ(so->loaded_iterator(),
                  used == "prim" ? row.primary.counter : row.secondary.counter);
    }

    // Read before the flush further down, so that both show what opening alone wrote.
    const auto primaryAfter = state.recordFile("kelvorn_prim");
    const auto secondaryAfter = state.localStore("kelvorn_seco");
    // A repair copies the record with its counter unchanged: with 54 against 60 the primary
    // becomes the "seco" record at 60, not 61.
    if (row.primaryRewritten) {
        ASSERT_TRUE(primaryAfter.has_value());
        EXPECT_EQ(primaryAfter->at("who"), Value("seco"));
        EXPECT_EQ(primaryAfter->at("savelastIterator"), Value(row.secondary.counter));
    } else {
        EXPECT_EQ(state.fileBytes("kelvorn_prim"), primaryBefore);
    }
    if (row.secondaryRewritten) {
        ASSERT_TRUE(secondaryAfter.has_value());
        EXPECT_EQ(secondaryAfter->at("who"), Value("prim"));
        EXPECT_EQ(secondaryAfter->at("savelastIterator"), Value(row.primary.counter));
    } else if (row.secondary.kind == StoredCopy::Counter) {
        EXPECT_EQ(secondaryAfter->at("savelastIterator"), Value(row.secondary.counter));
    }

    if (row.refused) {
        EXPECT_EQ(so->DENY_FLG(), 1);
        // The stale 9, 9 has been replaced, so this launch wrote the log.
        EXPECT_EQ(state.fileBytes("kelvorn_errorlog"), (platform::Bytes{0, 0, 0, 1}));
        so->data["konaRyou"] = 99.0;
        EXPECT_FALSE(so->flush());
        EXPECT_FALSE(so->checkpoint());
        // A checkpoint of all stores must respect the refusal too, or the new record would replace
        // what is left of the old one.
        MyFileObject::checkpointAll();
        // The damaged primary stays as it was found, for the next launch to judge.
        EXPECT_EQ(state.fileBytes("kelvorn_prim"), primaryBefore);
        EXPECT_FALSE(so->isExist());
    } else {
        EXPECT_EQ(so->DENY_FLG(), 0);
        EXPECT_FALSE(state.exists("kelvorn_errorlog"));
        EXPECT_TRUE(so->flush());
        // The flush raises the loaded counter by one, so primary_5_ahead goes from 57 to 58 in
        // memory and in the file alike.
        EXPECT_EQ(state.recordFile("kelvorn_prim")->at("savelastIterator"),
                  Value(so->loaded_iterator()));
        EXPECT_TRUE(so->isExist());
    }
}

// The higher counter wins and a tie goes to the secondary. When both copies can be read, the loser
// is rewritten only from a lag of 6: 57 against 52 leaves it, 57 against 51 repairs it. When only
// one can be read, the other is rewritten whatever the counters. When neither can, nothing is
// repaired and writes are refused.
INSTANTIATE_TEST_SUITE_P(
    Rows, LoadTable,
    ::testing::Values(LoadRow{"primary_5_ahead", counter(57), counter(52), READ_SUCCESS, "prim", 0,
                              false, false, false},
                      LoadRow{"primary_6_ahead", counter(57), counter(51), READ_SUCCESS, "prim", 0,
                              false, true, false},
                      LoadRow{"equal_counters_pick_secondary", counter(40), counter(40),
                              READ_SUCCESS, "seco", 0, false, false, false},
                      LoadRow{"secondary_6_ahead", counter(54), counter(60), READ_SUCCESS, "seco",
                              0, true, false, false},
                      LoadRow{"secondary_5_ahead", counter(55), counter(60), READ_SUCCESS, "seco",
                              0, false, false, false},
                      LoadRow{"secondary_empty", counter(12), empty(), READ_PRIM_ONLY, "prim", 0,
                              false, true, false},
                      LoadRow{"secondary_missing", counter(12), missing(), READ_PRIM_ONLY, "prim",
                              0, false, true, false},
                      LoadRow{"primary_missing", missing(), counter(8), READ_SECO_ONLY, "seco",
                              ERROR_TYPE_NOTFOUND, true, false, false},
                      LoadRow{"primary_truncated", truncated(), counter(8), READ_SECO_ONLY, "seco",
                              ERROR_TYPE_READ_EOF, true, false, false},
                      LoadRow{"primary_garbled", garbage(), counter(8), READ_SECO_ONLY, "seco",
                              ERROR_TYPE_READ_DEF, true, false, false},
                      LoadRow{"truncated_and_empty", truncated(), empty(), READ_FAILURE, "new",
                              ERROR_TYPE_READ_EOF, false, false, true},
                      LoadRow{"garbled_and_missing", garbage(), missing(), READ_FAILURE, "new",
                              ERROR_TYPE_READ_DEF, false, false, true},
                      LoadRow{"both_missing", missing(), empty(), READ_FAILURE, "new",
                              ERROR_TYPE_NOTFOUND, false, false, true}),
    [](const auto& info) { return std::string(info.param.what); });

// Refused writes hold for the run only: the next launch judges afresh, here
// after the secondary copy has come back.
TEST_F(LoadTable, RefusedWritesLastOnlyUntilTheAppEnds) {
    state.writeMaster();
    state.writeTruncatedRecordFile("kelvorn_prim", markedRecord(9, "prim"));
    state.writeLocalStore("kelvorn_seco", {});
    EXPECT_EQ(open()->FILE_STATUS(), READ_FAILURE);

    // The secondary now has a record at 30 while the primary is still truncated, so the flush
    // after the relaunch saves 31.
    state.writeLocalStore("kelvorn_seco", markedRecord(30, "seco"));
    const auto so = relaunch();
    EXPECT_EQ(so->FILE_STATUS(), READ_SECO_ONLY);
    EXPECT_TRUE(so->flush());
    EXPECT_EQ(state.recordFile("kelvorn_prim")->at("savelastIterator"), Value(31));
    EXPECT_FALSE(state.exists("kelvorn_errorlog"));
}

TEST_F(LoadTable, AnInputOutputErrorOnThePrimaryFallsBackToTheSecondary) {
    state.writeMaster();
    state.writeRecordFile("kelvorn_prim", markedRecord(70, "prim"));
    state.writeLocalStore("kelvorn_seco", markedRecord(66, "seco"));
    // The primary has the higher counter, 70 against 66, and would win if it could be read; a
    // loaded counter of 66 proves the fallback.
    ops->add({testing::FaultyFileOps::Call::Read, "kelvorn_prim", EIO, 0, 1});
    const auto so = open();
    EXPECT_EQ(so->FILE_STATUS(), READ_SECO_ONLY);
    EXPECT_EQ(so->primaryErrorType(), ERROR_TYPE_READ_IO);
    EXPECT_EQ(so->loaded_iterator(), 66);
}

TEST_F(LoadTable, GetLocalKeepsOneStorePerName) {
    // A second call gives the same object, so two holders of one name share a record and a counter
    // instead of overwriting each other's saves.
    const auto so = open();
    EXPECT_EQ(open(), so);
    EXPECT_NE(MyFileObject::getLocal("other"), so);
    EXPECT_EQ(MyFileObject::version(), "1.0.6");
}

}  // namespace
}  // namespace kelvorn::save
