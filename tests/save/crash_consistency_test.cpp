// Power cuts at every system call of real flushes, checkpoints and a
// repairing opening, on a real directory: every call the directory storage
// and SQLite make is recorded, and every state the device may be left in
// by a cut (what was synced, plus any combination of what was not) is
// opened by the real store. Unlike the power-cut test on the device model,
// this one runs the storage's own replace and sync, and SQLite's own
// journal, so a sync missing from either shows here.
#include <gtest/gtest.h>

#include <filesystem>
#include <iostream>

#include "recorded_run.hpp"
#include "save/keys.hpp"

namespace kelvorn::save {
namespace {

using testing::crash::AuditReport;
using testing::crash::RecordedRun;

constexpr double kFrameMs = 1000.0 / 24.0;

// The record of a player some way in: well over two hundred numbers.
void playSomeWayIn(Record& data) {
    for (int dish = 0; dish < keys::kDishCount; ++dish) {
        data[keys::item(dish)] = dish % 3;
        data[keys::check(dish)] = dish % 2;
    }
    for (int chara = 0; chara < keys::kCharaCount; ++chara) data[keys::talkNum(chara)] = chara;
    data[std::string(keys::konaRyou)] = 12.5;
}

// One frame of grinding: the stock and the powder change, and the store
// is flushed, as the scene does every frame.
void grindAFrame(RecordedRun& run, MyFileObject& store, int frame) {
    run.clock.now += kFrameMs;
    store.data[std::string(keys::sozaiNokori)] = 100.0 - frame;
    store.data[std::string(keys::konaRyou)] = 12.5 + frame * 0.25;
    store.data[keys::item(frame % keys::kDishCount)] = frame;
    ASSERT_TRUE(run.flush(store));
}

void expectNothingLost(const std::string& runName, const AuditReport& report) {
    std::cout << testing::crash::summaryLine(runName, report) << "\n";
    for (const auto& failure : report.firstFailures) ADD_FAILURE() << failure;
    EXPECT_EQ(report.lost, 0u);
    EXPECT_EQ(report.unexplored, 0u);
    // Some cut left calls pending: the recording saw the run's calls.
    EXPECT_GT(report.mostPending, 0u);
}

TEST(CrashConsistency, FlushesAndCheckpointsLoseNothingAtAnyCut) {
    RecordedRun run;
    const auto store = run.launch();
    playSomeWayIn(store->data);
    ASSERT_TRUE(run.flush(*store));
    ASSERT_TRUE(run.checkpoint(*store));

    run.startRecording();
    // Three flushes between checkpoints keep the calls pending at a cut
    // within what the audit explores in full.
    for (int frame = 1; frame <= 3; ++frame) grindAFrame(run, *store, frame);
    ASSERT_TRUE(run.checkpoint(*store));
    for (int frame = 4; frame <= 6; ++frame) grindAFrame(run, *store, frame);
    run.clock.now += MyFileObject::kCheckpointIntervalMs;
    run.checkpointDue(*store);
    ASSERT_EQ(store->durableIterator(), store->loaded_iterator());

    expectNothingLost("flushes and checkpoints", run.auditEveryCut());
}

TEST(CrashConsistency, ARepairOfTheLostPrimaryLosesNothingAtAnyCut) {
    RecordedRun run;
    {
        const auto store = run.launch();
        playSomeWayIn(store->data);
        ASSERT_TRUE(run.flush(*store));
        ASSERT_TRUE(run.checkpoint(*store));
    }
    run.quit();
    std::filesystem::remove(run.directory() / "kelvorn_prim");

    run.startRecording();
    const auto store = run.launch();
    // The secondary copy alone was read, and the primary written back at once.
    ASSERT_EQ(store->FILE_STATUS(), READ_SECO_ONLY);
    grindAFrame(run, *store, 1);
    ASSERT_TRUE(run.checkpoint(*store));
    grindAFrame(run, *store, 2);

    expectNothingLost("a repairing opening", run.auditEveryCut());
}

}  // namespace
}  // namespace kelvorn::save
