// Taking over the legacy local store and the reserve files.
#include <gtest/gtest.h>

#include "store_fixture.hpp"

namespace kelvorn::save {
namespace {

using Call = testing::FaultyFileOps::Call;

class Merge : public testing::StoreTest {
  protected:
    // Storage this version set up, at counter 20.
    void setUpStorage() {
        state.writeMaster();
        state.writeRecordFile("kelvorn_prim", testing::markedRecord(20, "prim"));
        state.writeLocalStore("kelvorn_seco", testing::markedRecord(20, "seco"));
    }
};

TEST_F(Merge, TheLegacyStoreIsMergedOnceWhenItWasInstalled) {
    setUpStorage();
    const Record legacy{{"install", 1}, {"konaRyou", 640.25}, {"item7", 3}};
    state.writeLocalStore("kelvorn", legacy);

    const auto so = open();
    EXPECT_EQ(so->FILE_STATUS(), READ_OLD_RESERVE);
    EXPECT_EQ(so->data.at("konaRyou"), Value(640.25));  // same-named keys are overwritten
    EXPECT_EQ(so->data.at("item7"), Value(3));
    EXPECT_EQ(so->data.at("oldLocalStoreConvertedFlg"), Value(1));
    EXPECT_EQ(so->data.at("who"), Value("seco"));
    const auto stored = state.recordFile("kelvorn_prim");
    EXPECT_EQ(stored->at("oldLocalStoreConvertedFlg"), Value(1));
    EXPECT_EQ(stored->at("item7"), Value(3));
    EXPECT_EQ(state.localStore("kelvorn"), legacy);  // only ever read

    // Later openings leave the record alone, whatever the legacy store holds.
    state.writeLocalStore("kelvorn", {{"install", 1}, {"konaRyou", 1.0}});
    const auto again = relaunch();
    EXPECT_EQ(again->FILE_STATUS(), READ_SUCCESS);
    EXPECT_EQ(again->data.at("konaRyou"), Value(640.25));
}

TEST_F(Merge, TheLegacyStoreWithoutTheInstallMarkIsIgnored) {
    setUpStorage();
    state.writeLocalStore("kelvorn", {{"install", 0}, {"konaRyou", 1.0}});
    const auto so = open();
    EXPECT_EQ(so->FILE_STATUS(), READ_SUCCESS);
    EXPECT_EQ(so->data.at("konaRyou"), Value(12.5));
}

TEST_F(Merge, AMissingLegacyStoreIsNeverCreated) {
    open();
    EXPECT_FALSE(state.exists("kelvorn"));
}

struct ReserveCase {
    const char* what;
    double firstTime;
    double secondTime;
    const char* merged;
};

void PrintTo(const ReserveCase& row, std::ostream* out) {
    *out << row.what;
}

class ReserveChoice : public Merge, public ::testing::WithParamInterface<ReserveCase> {};

TEST_P(ReserveChoice, TheLaterFileIsMergedAndBothGo) {
    setUpStorage();
    state.writeRecordFile("kelvorn_reserve1", {{"from", "reserve1"}, {"kiroku", 400.0}});
    state.writeRecordFile("kelvorn_reserve2", {{"from", "reserve2"}, {"talkPoint", 30}});
    state.setModificationTime("kelvorn_reserve1", GetParam().firstTime);
    state.setModificationTime("kelvorn_reserve2", GetParam().secondTime);

    const auto so = open();
    EXPECT_EQ(so->FILE_STATUS(), READ_OLD_RESERVE);
    EXPECT_EQ(so->data.at("from"), Value(GetParam().merged));
    EXPECT_EQ(so->data.contains("kiroku"), std::string(GetParam().merged) == "reserve1");
    EXPECT_EQ(state.recordFile("kelvorn_prim")->at("from"), Value(GetParam().merged));
    EXPECT_FALSE(state.exists("kelvorn_reserve1"));
    EXPECT_FALSE(state.exists("kelvorn_reserve2"));
}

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
    EXPECT_FALSE(state.exists("kelvorn_reserve1"));
    EXPECT_FALSE(state.exists("kelvorn_reserve2"));
}

// The reserve data must not be deleted before the record holding it is in
// place: a failed flush keeps the files for the next launch.
TEST_F(Merge, ReserveFilesStayUntilTheMergedRecordIsSaved) {
    setUpStorage();
    state.writeRecordFile("kelvorn_reserve1", {{"kiroku", 777.0}});
    ops->add({Call::Open, "kelvorn_prim.tmp", ENOSPC});
    const auto so = open();
    EXPECT_EQ(so->data.at("kiroku"), Value(777.0));
    EXPECT_TRUE(state.exists("kelvorn_reserve1"));
    EXPECT_FALSE(state.recordFile("kelvorn_prim")->contains("kiroku"));

    ops->clear();
    const auto next = relaunch();
    EXPECT_EQ(next->FILE_STATUS(), READ_OLD_RESERVE);
    EXPECT_EQ(state.recordFile("kelvorn_prim")->at("kiroku"), Value(777.0));
    EXPECT_FALSE(state.exists("kelvorn_reserve1"));
}

TEST_F(Merge, AReserveFileThatFailsToReadStays) {
    setUpStorage();
    state.writeRecordFile("kelvorn_reserve1", {{"kiroku", 5.0}});
    ops->add({Call::Read, "kelvorn_reserve1", EIO, 0, 1});
    const auto so = open();
    EXPECT_EQ(so->FILE_STATUS(), READ_SUCCESS);
    EXPECT_TRUE(state.exists("kelvorn_reserve1"));
    EXPECT_EQ(relaunch()->data.at("kiroku"), Value(5.0));
}

}  // namespace
}  // namespace kelvorn::save
