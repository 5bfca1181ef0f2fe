// MyFileObject, the redundant save store, version "1.0.6".
//
// One store keeps one record (data) in two copies with a write counter: the
// primary file N_prim and the secondary copy, the local key-value store
// N_seco. Opening reads both, takes the newer readable one and repairs the
// other; it also takes over data left by older storage layouts (files
// without a master file, the legacy local store N, reserve files).
//
// Every flush() replaces the primary file atomically but leaves it in the
// device cache. Durable checkpoints then sync the primary file and bring
// the secondary copy up to date, at most once a second and within a second
// of any flush (checkpointDue(), called every frame), and at every pause
// and exit of the app (checkpointAll()), so a power cut costs at most the
// last second of play while the game thread waits on the disk at most once
// a second.
//
// Failures never reach the caller: they become the flags below, flush()
// returning false, and lines in the debug log.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "runtime/platform/clock.hpp"
#include "runtime/platform/storage.hpp"
#include "save/load_decision.hpp"
#include "save/record_copies.hpp"
#include "save/store_status.hpp"
#include "save/value.hpp"

namespace kelvorn::save {

class MyFileObject {
    // Only getLocal can make a store, so there is at most one per name.
    class Token {
        friend class MyFileObject;
        Token() = default;
    };

  public:
    static constexpr const char* kVersion = "1.0.6";
    // A checkpoint follows a flush by at most this long, and never comes
    // sooner than this after the previous one.
    static constexpr double kCheckpointIntervalMs = 1000.0;

    // Binds the platform's private storage and clock for the run; the shell
    // (or the headless driver) calls it once before the first getLocal. Both
    // must outlive every store. Without it a store opens in storage-failure
    // mode and saves nothing.
    static void useStorage(platform::Storage& storage, const platform::Clock& clock);

    // The open store of that name, opened from storage on first use.
    static std::shared_ptr<MyFileObject> getLocal(const std::string& name);
    // The store of that name drops its record and is marked closed; the next
    // getLocal(name) opens a new store from storage. Unsynced flushes are
    // made durable first.
    static void close(const std::string& name);
    // The last free-space reading of the storage volume, in bytes.
    static double spaceAvailable();
    static std::string version() { return kVersion; }
    // On at launch; once on, nothing is written until the app ends.
    static bool LESS_MEMORY_FLG();

    // Every frame: checkpoints each store whose last flush is not yet
    // durable and whose previous checkpoint is a second old.
    static void checkpointDue();
    // At pause and exit: checkpoints every store now.
    static void checkpointAll();

    // Forgets every store, the bound storage and every run-wide flag, as a
    // new launch of the app would. Old references behave as closed stores.
    static void resetRun();

    MyFileObject(Token, std::string name);

    // The record in use; read and assign keys directly, then flush().
    Record data;

    // Writes the record to the primary file; true exactly when the new file
    // is in place. Raises the write counter even when the write fails.
    bool flush();
    // Deletes the master, primary and error-log files and sets up a new
    // record and new copies.
    void clear();
    // Syncs the primary file and brings the secondary copy up to date now;
    // true when the record as last flushed would survive a power cut.
    bool checkpoint();
    // For the support tool: makes the record the store's data and writes it
    // durably to both copies, or, when either write fails, to neither (the
    // primary file's old bytes are put back) and keeps the data it had.
    bool replaceRecord(Record record);

    // False when the opening set up a new record or found nothing readable.
    bool isExist() const;
    // The primary file's size in bytes at the last set-up, else 0.
    double size() const { return size_; }

    const std::string& name() const { return name_; }
    int FILE_STATUS() const { return fileStatus_; }
    std::int32_t loaded_iterator() const { return loadedIterator_; }
    int DENY_FLG() const { return denyFlg_; }
    int CLOSED_FLG() const { return closedFlg_; }
    int primaryErrorType() const { return primaryError_; }
    int secondaryErrorType() const { return secondaryError_; }
    int masterErrorType() const { return masterError_; }
    const std::string& MASSDATA_WRITE_COUNT_LOG() const { return massdataWriteCountLog_; }
    // The counter of the last record a checkpoint made durable; 0 before the first.
    std::int32_t durableIterator() const { return durableIterator_; }

  private:
    struct Files {
        std::string prim, seco, master, errorlog, reserve1, reserve2, legacy;
    };

    void open();
    void loadBothCopies();
    void firstSetUp();
    void keepCurrentCopy(const std::optional<Record>& primary,
                         const std::optional<Record>& secondary);
    bool setUpNewRecord(const Record& initial, OldData source);
    void mergeLegacyStore();
    void mergeReserveFiles();
    void deleteMergedReserves();

    enum class Durability { Synced, Cached };
    bool writePrimary(Durability durability);
    bool writeSecondary();
    bool writeIntegerOne(const std::string& file);
    CopyRead readSecondaryCopy();
    std::shared_ptr<platform::LocalStore> secondaryStore();
    bool refusesWrites() const;
    bool checkpointIsDue() const;
    void warnClosed() const;

    std::string name_;
    Files files_;
    std::shared_ptr<platform::LocalStore> secondary_;
    std::int32_t loadedIterator_ = 0;
    int fileStatus_ = READ_SUCCESS;
    int primaryError_ = ERROR_TYPE_NONE;
    int secondaryError_ = ERROR_TYPE_NONE;
    int masterError_ = ERROR_TYPE_NONE;
    int denyFlg_ = 0;
    int closedFlg_ = 0;
    double size_ = 0.0;
    std::string massdataWriteCountLog_;
    // When the file of the copy in use was last written, as found at opening.
    std::optional<double> loadedCopyTime_;
    // Reserve files merged into the record, deleted once it is durable.
    std::vector<std::string> reservesToDelete_;
    bool reservesFlushed_ = false;

    // The primary copy's bytes, encoded into the same buffer at every flush.
    platform::Bytes primaryBytes_;

    // Durable checkpoints.
    bool dirty_ = false;
    std::optional<double> lastCheckpointMs_;
    std::int32_t durableIterator_ = 0;
};

}  // namespace kelvorn::save
