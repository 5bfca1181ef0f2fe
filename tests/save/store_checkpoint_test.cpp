// Durable checkpoints, closing and clearing.
#include <gtest/gtest.h>

#include "runtime/debug_log.hpp"
#include "store_fixture.hpp"

namespace kelvorn::save {
namespace {

// Tests when a flushed record becomes durable and reaches the secondary copy. flush() raises the
// counter and writes the primary; a checkpoint syncs it and brings the secondary to the same
// record, at most once a second unless checkpointAll() or close() asks for it. A hand-set clock
// drives this: flushAt() changes and saves the record at a given millisecond, frameAt() only gives
// a due checkpoint its chance, and secondaryCounter() tells how far the secondary has come.
class Checkpoints : public testing::StoreTest {
  protected:
    void SetUp() override {
        StoreTest::SetUp();
        so = open();
    }
    // Gives the text "none" when the store or its counter is missing, so that a comparison fails
    // instead of an empty optional being read.
    Value secondaryCounter() const {
        const auto secondary = state.localStore("kelvorn_seco");
        if (!secondary || !secondary->contains("savelastIterator")) return Value("none");
        return secondary->at("savelastIterator");
    }
    // The time doubles as the talkPoint value, so a stored record tells which flush it came from.
    // The ASSERT ends this helper only, not the calling test.
    void flushAt(double ms) {
        clock.now = ms;
        so->data["talkPoint"] = static_cast<std::int32_t>(ms);
        ASSERT_TRUE(so->flush());
    }
    void frameAt(double ms) {
        clock.now = ms;
        MyFileObject::checkpointDue();
    }
    std::shared_ptr<MyFileObject> so;
};

TEST_F(Checkpoints, FollowEveryFlushWithinASecondButNeverTwiceInOne) {
    flushAt(0);  // the first flush of a run checkpoints at once
    EXPECT_EQ(secondaryCounter(), Value(1));
    EXPECT_EQ(so->durableIterator(), 1);

    // These raise the counter to 2 and 3 while the secondary stays at 1. The frame at 1000 then
    // copies the latest state, 3; the secondary never holds 2.
    flushAt(100);
    flushAt(500);
    frameAt(999);
    EXPECT_EQ(secondaryCounter(), Value(1));
    frameAt(1000);
    EXPECT_EQ(secondaryCounter(), Value(3));
    EXPECT_EQ(so->durableIterator(), 3);

    flushAt(1100);  // a second has not passed: the flush alone
    EXPECT_EQ(secondaryCounter(), Value(3));
    flushAt(2000);  // now the flush itself brings the checkpoint
    EXPECT_EQ(secondaryCounter(), Value(5));

    // Pause and exit do not wait for the second.
    flushAt(2100);
    MyFileObject::checkpointAll();
    EXPECT_EQ(secondaryCounter(), Value(6));
    EXPECT_EQ(state.localStore("kelvorn_seco")->at("talkPoint"), Value(2100));
}

TEST_F(Checkpoints, APendingSecondaryIsRetriedAtTheNextDueTime) {
    flushAt(0);
    storage->setLocalFlush("kelvorn_seco", platform::FlushOutcome::Pending);
    // The flush still succeeds, with counter 2, but the unfinished secondary keeps the checkpoint
    // from counting as durable. The attempt also restarts the second, so the retry waits until
    // 2000.
    flushAt(1000);
    EXPECT_EQ(so->durableIterator(), 1);
    storage->clearFaults();
    frameAt(1500);
    EXPECT_EQ(so->durableIterator(), 1);  // not before the second is up
    frameAt(2000);
    EXPECT_EQ(so->durableIterator(), 2);
    EXPECT_EQ(secondaryCounter(), Value(2));
}

TEST_F(Checkpoints, AFailedSyncIsLoggedAndRetriedAtTheNextDueTime) {
    flushAt(0);
    ops->add({testing::FaultyFileOps::Call::Fsync, "kelvorn_prim", EIO, 0, 1});
    takeDebugLog();
    // flush() does not depend on the sync: flushAt() expects true here although the checkpoint
    // fails.
    flushAt(1000);
    EXPECT_EQ(so->durableIterator(), 1);
    const auto log = takeDebugLog();
    ASSERT_FALSE(log.empty());
    EXPECT_NE(log.back().find("could not be synced"), std::string::npos) << log.back();
    frameAt(1500);
    EXPECT_EQ(so->durableIterator(), 1);
    frameAt(2000);
    EXPECT_EQ(so->durableIterator(), 2);
}

TEST_F(Checkpoints, TheSecondaryMirrorsTheRecordAfterKeysAreRemoved) {
    so->data["item3"] = 2;
    flushAt(0);
    so->data.erase("item3");
    flushAt(1000);
    EXPECT_FALSE(state.localStore("kelvorn_seco")->contains("item3"));
    // Equal counters pick the secondary: the removed key must not come back.
    EXPECT_FALSE(relaunch()->data.contains("item3"));
}

TEST_F(Checkpoints, ClosingMakesTheRecordDurableAndForgetsTheStore) {
    flushAt(0);
    // Counter 2 is saved too early for a checkpoint, so only close() can bring it to the
    // secondary.
    flushAt(10);
    takeDebugLog();
    MyFileObject::close("kelvorn");
    EXPECT_EQ(secondaryCounter(), Value(2));
    EXPECT_EQ(so->CLOSED_FLG(), 1);
    EXPECT_TRUE(so->data.empty());

    // The held pointer outlives the close. flush() and clear() each log the message once and
    // change nothing stored, so the reopened record has talkPoint 10, not 5.
    so->data["talkPoint"] = 5;
    EXPECT_FALSE(so->flush());
    so->clear();
    const std::string closedMessage =
        "★警告対象★：kelvorn：クローズ宣言をしたものへアクセスしています　"
        "再度getLocalをするまで処理は全て無効化されます";
    EXPECT_EQ(takeDebugLog(), (std::vector<std::string>{closedMessage, closedMessage}));
    EXPECT_TRUE(state.exists("kelvorn_master"));

    const auto reopened = open();
    EXPECT_NE(reopened, so);
    EXPECT_EQ(reopened->loaded_iterator(), 2);
    EXPECT_EQ(reopened->data.at("talkPoint"), Value(10));
}

TEST_F(Checkpoints, ClearSetsUpANewRecordAndNewCopies) {
    so->data["item0"] = 4;
    flushAt(0);
    state.writeFile("kelvorn_errorlog", {0, 0, 0, 1});
    so->clear();
    EXPECT_EQ(so->FILE_STATUS(), READ_SUCCESS);
    const Record onlyCounter{{"savelastIterator", 1}};
    // Comparing whole records shows that item0 is gone as well.
    EXPECT_EQ(so->data, onlyCounter);
    EXPECT_EQ(state.recordFile("kelvorn_prim"), onlyCounter);
    EXPECT_EQ(state.localStore("kelvorn_seco"), onlyCounter);
    EXPECT_TRUE(state.exists("kelvorn_master"));
    EXPECT_FALSE(state.exists("kelvorn_errorlog"));
    // The counter runs on from where it was, above anything stored before.
    ASSERT_TRUE(so->flush());
    EXPECT_EQ(state.recordFile("kelvorn_prim")->at("savelastIterator"), Value(2));
}

}  // namespace
}  // namespace kelvorn::save
