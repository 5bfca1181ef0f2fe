// A save store on a real directory, with every storage call below it
// recorded on request: the system calls of the directory storage, SQLite's
// own, and the promises the store and the storage make on the way.
//
// The run keeps every record it flushed by counter, and the counter of the
// last checkpoint that returned true, for the power-cut audit to judge by.
#pragma once

#include <cstdint>
#include <memory>

#include "call_recorder.hpp"
#include "fake_clock.hpp"
#include "platform/storage/directory_storage.hpp"
#include "power_cut_audit.hpp"
#include "recording_file_ops.hpp"
#include "recording_storage.hpp"
#include "reopened_store.hpp"
#include "save/my_file_object.hpp"
#include "temp_dir.hpp"

namespace kelvorn::testing::crash {

class RecordedRun {
  public:
    RecordedRun();
    ~RecordedRun();
    RecordedRun(const RecordedRun&) = delete;
    RecordedRun& operator=(const RecordedRun&) = delete;

    // A launch of the app: the store "kelvorn" opened afresh.
    std::shared_ptr<save::MyFileObject> launch();
    // Ends the run's stores, as the app being closed does.
    void quit();

    bool flush(save::MyFileObject& store);
    bool checkpoint(save::MyFileObject& store);
    // The per-frame call, as the game makes it.
    void checkpointDue(const save::MyFileObject& store);

    // From here every call is recorded; what the directory holds now is
    // taken as durable.
    void startRecording();
    AuditReport auditEveryCut();

    const std::filesystem::path& directory() const { return directory_.path(); }
    FakeClock clock;

  private:
    void noteOpened(const save::MyFileObject& store);
    void noteDurable(const save::MyFileObject& store);

    TempDir directory_;
    CallRecorder recorder_{directory_.path()};
    std::shared_ptr<RecordingFileOps> ops_;
    platform::DirectoryStorage disk_;
    RecordingStorage storage_;
    FlushedRecords flushed_;
    std::int32_t durable_ = 0;
    std::int32_t durableAtStart_ = 0;
};

}  // namespace kelvorn::testing::crash
