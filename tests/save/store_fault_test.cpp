// Faults of the device while the game plays: flush() reports false exactly
// when the new primary file is not in place, the flags say why, and no
// progress saved before is lost.
#include <gtest/gtest.h>

#include "store_fixture.hpp"

namespace kelvorn::save {
namespace {

using Call = testing::FaultyFileOps::Call;

struct FlushFault {
    const char* what;
    testing::FaultyFileOps::Fault fault;
    bool lessMemory;  // the fault switches the storage-failure mode on
};

void PrintTo(const FlushFault& row, std::ostream* out) {
    *out << row.what;
}

class FlushFaults : public testing::StoreTest, public ::testing::WithParamInterface<FlushFault> {};

TEST_P(FlushFaults, FlushIsFalseExactlyWhenThePrimaryIsNotReplaced) {
    const auto so = open();
    so->data["konaRyou"] = 100.0;
    ASSERT_TRUE(so->flush());
    const auto saved = state.recordFile("kelvorn_prim");

    ops->add(GetParam().fault);
    so->data["konaRyou"] = 200.0;
    EXPECT_FALSE(so->flush());
    EXPECT_EQ(so->loaded_iterator(), 2);  // the counter was raised all the same
    EXPECT_EQ(so->primaryErrorType(), ERROR_TYPE_WRITE_Error);
    EXPECT_EQ(MyFileObject::LESS_MEMORY_FLG(), GetParam().lessMemory);
    EXPECT_EQ(state.recordFile("kelvorn_prim"), saved);
    EXPECT_FALSE(state.exists("kelvorn_prim.tmp"));

    ops->clear();
    so->data["konaRyou"] = 300.0;
    if (GetParam().lessMemory) {
        EXPECT_FALSE(so->flush());
        EXPECT_EQ(state.recordFile("kelvorn_prim"), saved);
    } else {
        // The next flush writes again, with the next counter.
        ASSERT_TRUE(so->flush());
        EXPECT_EQ(state.recordFile("kelvorn_prim")->at("savelastIterator"), Value(3));
    }

    // A new launch finds the last record that was written.
    const auto next = relaunch();
    EXPECT_EQ(next->data.at("konaRyou"), Value(GetParam().lessMemory ? 100.0 : 300.0));
    EXPECT_TRUE(next->flush());
}

INSTANTIATE_TEST_SUITE_P(
    EveryStep, FlushFaults,
    ::testing::Values(
        FlushFault{"open_fails", {Call::Open, "kelvorn_prim.tmp", EIO, 0, 1}, false},
        FlushFault{"disk_full_on_open", {Call::Open, "kelvorn_prim.tmp", ENOSPC, 0, 1}, false},
        FlushFault{"short_write", {Call::Write, "kelvorn_prim.tmp", ENOSPC, 0, 1, true}, false},
        FlushFault{"write_error", {Call::Write, "kelvorn_prim.tmp", EIO, 0, 1}, false},
        FlushFault{"rename_fails", {Call::Rename, "kelvorn_prim", EIO, 0, 1}, false},
        FlushFault{"close_fails", {Call::Close, "kelvorn_prim.tmp", EIO, 0, 1}, true}),
    [](const auto& info) { return std::string(info.param.what); });

TEST_F(FlushFaults, AnUnopenableLocalStoreSwitchesTheFailureModeOn) {
    state.writeMaster();
    state.writeRecordFile("kelvorn_prim", testing::markedRecord(15, "prim"));
    storage->failLocalOpen("kelvorn_seco");
    const auto so = open();
    EXPECT_TRUE(MyFileObject::LESS_MEMORY_FLG());
    EXPECT_EQ(so->FILE_STATUS(), READ_PRIM_ONLY);
    EXPECT_EQ(so->data.at("who"), Value("prim"));  // the record is still used in memory
    so->data["konaRyou"] = 1.0;
    EXPECT_FALSE(so->flush());
    EXPECT_EQ(state.recordFile("kelvorn_prim"), testing::markedRecord(15, "prim"));

    // Every later store of the run opens empty and writes nothing.
    const auto other = MyFileObject::getLocal("another");
    EXPECT_TRUE(other->data.empty());
    EXPECT_FALSE(other->flush());
    EXPECT_FALSE(state.exists("another_prim"));
}

TEST_F(FlushFaults, APrimaryThatWillNotCloseAfterReadingStopsAllWrites) {
    state.writeMaster();
    state.writeRecordFile("kelvorn_prim", testing::markedRecord(15, "prim"));
    state.writeLocalStore("kelvorn_seco", testing::markedRecord(3, "seco"));
    ops->add({Call::Close, "kelvorn_prim", EIO, 0, 1});
    const auto so = open();
    EXPECT_TRUE(MyFileObject::LESS_MEMORY_FLG());
    EXPECT_EQ(so->data.at("who"), Value("prim"));
    // The 12-write lag would have the secondary rewritten; nothing is written.
    EXPECT_EQ(state.localStore("kelvorn_seco")->at("savelastIterator"), Value(3));
}

TEST_F(FlushFaults, APendingLocalStoreLeavesTheRepairUndoneButWritesGoOn) {
    state.writeMaster();
    state.writeRecordFile("kelvorn_prim", testing::markedRecord(15, "prim"));
    state.writeLocalStore("kelvorn_seco", {});
    storage->setLocalFlush("kelvorn_seco", platform::FlushOutcome::Pending);
    const auto so = open();
    EXPECT_EQ(so->FILE_STATUS(), READ_PRIM_ONLY);
    EXPECT_FALSE(MyFileObject::LESS_MEMORY_FLG());
    EXPECT_TRUE(so->flush());
    EXPECT_EQ(state.localStore("kelvorn_seco"), Record{});
}

TEST_F(FlushFaults, WithoutStorageTheStoreSavesNothing) {
    MyFileObject::resetRun();
    const auto so = MyFileObject::getLocal("kelvorn");
    EXPECT_TRUE(MyFileObject::LESS_MEMORY_FLG());
    EXPECT_TRUE(so->data.empty());
    so->data["konaRyou"] = 1.0;
    EXPECT_FALSE(so->flush());
}

}  // namespace
}  // namespace kelvorn::save
