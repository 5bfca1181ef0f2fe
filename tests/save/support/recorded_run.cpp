/*
 * Runs a save store over recording layers and notes, beside the calls, what the store promised.
 * Launches and flushes add records by counter, and checkpoints put markers among the recorded
 * calls. A test launches, calls startRecording, drives the store through this class so that its
 * promises are noted, and ends with auditEveryCut, which hands calls, records and starting counter
 * to the audit.
 */
#include "recorded_run.hpp"

#include <algorithm>

#include "recording_sqlite_vfs.hpp"
#include "save/record_copies.hpp"

namespace kelvorn::testing::crash {

namespace {

std::shared_ptr<RecordingFileOps> installedOps(CallRecorder& recorder) {
    // Before the first database of the run opens: a handle opened past the
    // recording layer would never be seen.
    installRecordingSqliteVfs();
    return std::make_shared<RecordingFileOps>(recorder);
}

}  // namespace

// Members are initialised in the order they are declared, so ops_ installs the SQLite layer before
// disk_ and storage_ are built.
RecordedRun::RecordedRun()
    : ops_(installedOps(recorder_)), disk_(directory_.path(), ops_), storage_(disk_, recorder_) {}

RecordedRun::~RecordedRun() {
    // The static run was given storage_ and clock, so it is reset before those members are
    // destroyed.
    save::MyFileObject::resetRun();
}

std::shared_ptr<save::MyFileObject> RecordedRun::launch() {
    save::MyFileObject::resetRun();
    save::MyFileObject::useStorage(storage_, clock);
    auto store = save::MyFileObject::getLocal("kelvorn");
    noteOpened(*store);
    return store;
}

void RecordedRun::quit() {
    save::MyFileObject::resetRun();
}

void RecordedRun::noteOpened(const save::MyFileObject& store) {
    // The record a launch opens on is noted too; one already flushed under that counter stays.
    flushed_.try_emplace(save::counterOf(store.data), store.data);
}

void RecordedRun::noteDurable(const save::MyFileObject& store) {
    // Marks only progress: with durable_ at 5, a store at 5 adds no marker and one at 6 does. This
    // is how checkpoints made inside flush or checkpointDue are noticed.
    if (store.durableIterator() <= durable_) return;
    durable_ = store.durableIterator();
    recorder_.mark(CheckpointReturned{durable_});
}

bool RecordedRun::flush(save::MyFileObject& store) {
    const bool written = store.flush();
    flushed_.insert_or_assign(store.loaded_iterator(), store.data);
    // A flush checkpoints by itself once the last checkpoint is a second old.
    noteDurable(store);
    return written;
}

bool RecordedRun::checkpoint(save::MyFileObject& store) {
    const bool done = store.checkpoint();
    if (done) {
        durable_ = std::max(durable_, store.durableIterator());
        // An explicit checkpoint that returned true is marked even if the counter did not move,
        // since it is a promise of its own.
        recorder_.mark(CheckpointReturned{store.durableIterator()});
    }
    return done;
}

void RecordedRun::checkpointDue(const save::MyFileObject& store) {
    save::MyFileObject::checkpointDue();
    noteDurable(store);
}

void RecordedRun::startRecording() {
    // Cuts before the first marker are judged against this counter.
    durableAtStart_ = durable_;
    recorder_.start();
}

AuditReport RecordedRun::auditEveryCut() {
    // The recording is taken before the stores are reset, so calls made while they close are not
    // part of it.
    const auto recording = recorder_.finish();
    save::MyFileObject::resetRun();
    return crash::auditEveryCut(recording, flushed_, durableAtStart_);
}

}  // namespace kelvorn::testing::crash
