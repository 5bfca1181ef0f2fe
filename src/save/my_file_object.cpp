#include "save/my_file_object.hpp"

#include <limits>
#include <utility>

#include "runtime/debug_log.hpp"
#include "save/keys.hpp"
#include "save/load_decision.hpp"
#include "save/record_file.hpp"
#include "save/record_read.hpp"

namespace kelvorn::save {

namespace {

// State shared by every store of the run.
struct RunState {
    platform::Storage* storage = nullptr;
    const platform::Clock* clock = nullptr;
    std::map<std::string, std::shared_ptr<MyFileObject>> stores;
    bool lessMemory = false;
    double spaceAvailable = 0.0;
};

RunState& run() {
    static RunState state;
    return state;
}

void switchOnLessMemory(const std::string& why) {
    if (!run().lessMemory) kelvorn::debugLog("save storage failing, nothing more is saved: " + why);
    run().lessMemory = true;
}

void takeFreeSpaceReading() {
    if (const auto space = run().storage->freeSpace()) {
        run().spaceAvailable = static_cast<double>(*space);
    }
}

void logUnreadable(const std::string& file, const CopyRead& copy) {
    if (copy.record || copy.errorType == ERROR_TYPE_NONE || copy.errorType == ERROR_TYPE_NOTFOUND)
        return;
    kelvorn::debugLog("save copy " + file + " cannot be read (" + errorTypeName(copy.errorType) +
                      ")" + (copy.why.empty() ? "" : ": " + copy.why));
}

const char* storageErrorName(platform::StorageError error) {
    switch (error) {
        case platform::StorageError::None:
            return "none";
        case platform::StorageError::NotFound:
            return "not found";
        case platform::StorageError::EndOfFile:
            return "end of file";
        case platform::StorageError::Io:
            return "input/output error";
        case platform::StorageError::NoSpace:
            return "no space";
        case platform::StorageError::Other:
            return "error";
        case platform::StorageError::CloseFailed:
            return "close failed";
    }
    return "error";
}

Record newRecord() {
    return Record{{std::string(keys::savelastIterator), Value(1)}};
}

// Sets a key the record nearly always holds already without making its
// name anew: a flush sets two, up to 72 times a second.
void setKey(Record& record, std::string_view key, Value value) {
    if (const auto found = record.find(key); found != record.end()) {
        found->second = std::move(value);
    } else {
        record.emplace(std::string(key), std::move(value));
    }
}

// Copies every key of the source over the target's keys of the same name.
// Values are copied whole (arrays element by element); "other" objects are
// shared, as the value type does.
void copyKeysInto(Record& target, const Record& source) {
    for (const auto& [key, value] : source) target.insert_or_assign(key, value);
}

}  // namespace

void MyFileObject::useStorage(platform::Storage& storage, const platform::Clock& clock) {
    run().storage = &storage;
    run().clock = &clock;
}

std::shared_ptr<MyFileObject> MyFileObject::getLocal(const std::string& name) {
    auto& state = run();
    if (const auto found = state.stores.find(name); found != state.stores.end()) {
        return found->second;
    }
    auto store = std::make_shared<MyFileObject>(Token{}, name);
    state.stores.emplace(name, store);
    store->open();
    return store;
}

void MyFileObject::close(const std::string& name) {
    auto& state = run();
    const auto found = state.stores.find(name);
    if (found == state.stores.end()) return;
    const auto store = found->second;
    state.stores.erase(found);
    store->checkpoint();
    store->data.clear();
    store->closedFlg_ = 1;
}

double MyFileObject::spaceAvailable() {
    return run().spaceAvailable;
}

bool MyFileObject::LESS_MEMORY_FLG() {
    return run().lessMemory;
}

void MyFileObject::checkpointDue() {
    for (const auto& [name, store] : run().stores) {
        if (store->dirty_ && store->checkpointIsDue()) store->checkpoint();
    }
}

void MyFileObject::checkpointAll() {
    for (const auto& [name, store] : run().stores) store->checkpoint();
}

void MyFileObject::resetRun() {
    auto& state = run();
    for (const auto& [name, store] : state.stores) store->closedFlg_ = 1;
    state = RunState{};
}

MyFileObject::MyFileObject(Token, std::string name)
    : name_(std::move(name)),
      files_{name_ + "_prim",
             name_ + "_seco",
             name_ + "_master",
             name_ + "_errorlog",
             name_ + "_reserve1",
             name_ + "_reserve2",
             name_} {}

bool MyFileObject::isExist() const {
    return fileStatus_ != READ_INITIALIZE && fileStatus_ != READ_FAILURE;
}

bool MyFileObject::refusesWrites() const {
    return run().lessMemory || denyFlg_ == 1;
}

void MyFileObject::warnClosed() const {
    kelvorn::debugLog(
        "★警告対象★：" + name_ +
        "：クローズ宣言をしたものへアクセスしています　再度getLocalをするまで処理は全て"
        "無効化されます");
}

// Opening -----------------------------------------------------------------

void MyFileObject::open() {
    auto& state = run();
    if (state.storage == nullptr || state.clock == nullptr) {
        switchOnLessMemory("no storage was given to the save store");
    }
    if (state.lessMemory) {
        data.clear();
        return;
    }
    if (state.storage->exists(files_.master)) {
        loadBothCopies();
    } else {
        firstSetUp();
    }
    if (!refusesWrites()) {
        mergeLegacyStore();
        mergeReserveFiles();
    }
    massdataWriteCountLog_ =
        "ダミーデータ書き込み回数：" + std::to_string(readInt(data, keys::create_num, 0)) + "回";
    // Whatever was read may sit only in the device cache (the last run may
    // have been killed before its checkpoint); the first checkpoint settles it.
    dirty_ = !refusesWrites();
}

CopyRead MyFileObject::readSecondaryCopy() {
    const auto store = secondaryStore();
    if (!store) {
        switchOnLessMemory("the local store " + files_.seco + " cannot be opened");
        return {};
    }
    auto copy = readLocalCopy(*store);
    if (copy.storageFailed)
        switchOnLessMemory("the local store " + files_.seco + " cannot be read");
    return copy;
}

std::shared_ptr<platform::LocalStore> MyFileObject::secondaryStore() {
    if (!secondary_) secondary_ = run().storage->openLocalStore(files_.seco);
    return secondary_;
}

void MyFileObject::loadBothCopies() {
    auto& storage = *run().storage;
    auto primary = readRecordFile(storage, files_.prim);
    if (primary.storageFailed) switchOnLessMemory("the file " + files_.prim + " would not close");
    auto secondary = readSecondaryCopy();
    primaryError_ = primary.errorType;
    secondaryError_ = secondary.errorType;
    logUnreadable(files_.prim, primary);
    logUnreadable(files_.seco, secondary);
    const auto decision = decideLoad(primary, secondary);
    fileStatus_ = decision.status;
    switch (decision.use) {
        case LoadDecision::Source::Primary:
            data = *primary.record;
            loadedCopyTime_ = storage.modificationTime(files_.prim);
            break;
        case LoadDecision::Source::Secondary:
            data = *secondary.record;
            loadedCopyTime_ = storage.modificationTime(files_.seco);
            break;
        case LoadDecision::Source::NewRecord:
            data = newRecord();
            break;
    }
    loadedIterator_ = counterOf(data);
    if (decision.refuseWrites) {
        denyFlg_ = 1;
        kelvorn::debugLog("save store " + name_ + ": neither copy readable; writes refused");
    }
    if (run().lessMemory) return;
    if (decision.rewritePrimary) writePrimary(Durability::Synced);
    if (decision.rewriteSecondary) writeSecondary();
    if (decision.writeErrorLog) writeIntegerOne(files_.errorlog);
    if (decision.deleteErrorLog && storage.exists(files_.errorlog)) storage.remove(files_.errorlog);
}

void MyFileObject::firstSetUp() {
    auto& storage = *run().storage;
    std::optional<Record> primaryRecord;
    std::optional<Record> secondaryRecord;
    std::optional<OldCopy> primaryOld;
    std::optional<OldCopy> secondaryOld;
    if (storage.exists(files_.prim)) {
        auto primary = readRecordFile(storage, files_.prim);
        if (primary.storageFailed)
            switchOnLessMemory("the file " + files_.prim + " would not close");
        const auto modified = storage.modificationTime(files_.prim);
        if (primary.record && modified) {
            primaryOld = OldCopy{counterOf(*primary.record) == 0, *modified};
            primaryRecord = std::move(primary.record);
        }
    }
    if (storage.exists(files_.seco)) {
        auto secondary = readSecondaryCopy();
        const auto modified = storage.modificationTime(files_.seco);
        if (secondary.record && modified) {
            secondaryOld = OldCopy{counterOf(*secondary.record) == 0, *modified};
            secondaryRecord = std::move(secondary.record);
        }
    }
    if (run().lessMemory) return;
    const auto current = [](const std::optional<Record>& record) {
        return record && counterOf(*record) > 0 ? record : std::nullopt;
    };
    if (current(primaryRecord) || current(secondaryRecord)) {
        keepCurrentCopy(current(primaryRecord), current(secondaryRecord));
        return;
    }
    const auto choice = chooseOldData(primaryOld, secondaryOld);
    fileStatus_ = READ_INITIALIZE;

    const Record* old = choice == OldData::Primary     ? &*primaryRecord
                        : choice == OldData::Secondary ? &*secondaryRecord
                                                       : nullptr;
    const bool takeOver = old != nullptr && !run().lessMemory;
    Record initial = newRecord();
    if (takeOver) copyKeysInto(initial, *old);
    const bool setUp = setUpNewRecord(initial, takeOver ? choice : OldData::None);
    if (takeOver && !run().lessMemory) {
        // Even without the master file writes may go on: whatever a flush
        // writes carries a counter, and the next launch keeps such a copy.
        if (masterError_ != ERROR_TYPE_NONE) {
            kelvorn::debugLog("save store " + name_ +
                              ": master file not written; set up again next launch");
        }
        fileStatus_ = READ_OLD_RESERVE;
        return;
    }
    if (!setUp) {
        data = newRecord();
        denyFlg_ = 1;
        kelvorn::debugLog("save store " + name_ + ": set-up failed; writes refused");
    }
}

// The copies carry counters, so this version wrote them, but the master
// file that marks its storage is gone (deleted, or replaced by something
// that is not a file). Setting up a new record would write over the only
// data there is: the newer copy is kept, as the load table would choose it,
// and the storage is marked again.
void MyFileObject::keepCurrentCopy(const std::optional<Record>& primary,
                                   const std::optional<Record>& secondary) {
    auto& storage = *run().storage;
    const auto copyOf = [](const std::optional<Record>& record) {
        auto copy = unreadableCopy(record ? ERROR_TYPE_NONE : ERROR_TYPE_NOTFOUND);
        copy.record = record;
        return copy;
    };
    const auto primaryCopy = copyOf(primary);
    const auto secondaryCopy = copyOf(secondary);
    const auto decision = decideLoad(primaryCopy, secondaryCopy);
    const bool usePrimary = decision.use == LoadDecision::Source::Primary;
    data = usePrimary ? *primary : *secondary;
    loadedIterator_ = counterOf(data);
    loadedCopyTime_ = storage.modificationTime(usePrimary ? files_.prim : files_.seco);
    fileStatus_ = READ_OLD_RESERVE;
    kelvorn::debugLog("save store " + name_ +
                      ": no master file, but copies of this version; kept the " +
                      (usePrimary ? "primary" : "secondary") + " copy at counter " +
                      std::to_string(loadedIterator_));
    if (usePrimary) {
        writeSecondary();
    } else {
        writePrimary(Durability::Synced);
    }
    size_ = static_cast<double>(storage.size(files_.prim).value_or(0));
    const bool masterWritten = writeIntegerOne(files_.master);
    masterError_ = masterWritten ? ERROR_TYPE_NONE : ERROR_TYPE_WRITE_Error;
    takeFreeSpaceReading();
    if (!masterWritten) kelvorn::debugLog("save store " + name_ + ": master file not written");
    if (storage.exists(files_.errorlog)) storage.remove(files_.errorlog);
}

bool MyFileObject::setUpNewRecord(const Record& initial, OldData source) {
    if (run().lessMemory) return false;
    auto& storage = *run().storage;
    data = initial;

    const auto writeSecondaryCopy = [&] {
        if (const auto store = secondaryStore()) {
            store->clear();
            writeLocalCopy(*store, initial, LocalCopyWrite::Merge);  // the outcome is not looked at
        } else {
            switchOnLessMemory("the local store " + files_.seco + " cannot be opened");
        }
    };
    bool primaryWritten = false;
    const auto writePrimaryCopy = [&] {
        if (source != OldData::None) {
            // Data taken over is a write of the game's record: it carries the version.
            primaryWritten = writePrimary(Durability::Synced);
        } else {
            // A fresh record goes out as it is, holding only its counter.
            const auto error = storage.write(files_.prim, encodeRecordFile(initial));
            if (error == platform::StorageError::CloseFailed) {
                switchOnLessMemory("the file " + files_.prim + " would not close");
            }
            if (error != platform::StorageError::None) primaryError_ = ERROR_TYPE_WRITE_Error;
            primaryWritten = error == platform::StorageError::None;
        }
        size_ = static_cast<double>(storage.size(files_.prim).value_or(0));
    };

    // The master file marks a finished set-up. Data being taken over stays
    // in its own copy until the master is written: a crash or a failed
    // write before that leaves the old data where the next set-up finds it,
    // and after it the new copy's counter (1 against 0) wins the load table.
    if (source == OldData::Secondary) {
        writePrimaryCopy();
    } else {
        writeSecondaryCopy();
    }
    if (run().lessMemory) return false;
    const bool masterWritten = writeIntegerOne(files_.master);
    masterError_ = masterWritten ? ERROR_TYPE_NONE : ERROR_TYPE_WRITE_Error;
    takeFreeSpaceReading();
    if (run().lessMemory || (source != OldData::None && !masterWritten)) return false;
    if (source == OldData::Secondary) {
        writeSecondaryCopy();
    } else {
        writePrimaryCopy();
    }
    if (run().lessMemory || !primaryWritten || !masterWritten) return false;
    if (storage.exists(files_.errorlog)) storage.remove(files_.errorlog);
    return true;
}

void MyFileObject::mergeLegacyStore() {
    // Once converted, the legacy store is not even opened: nothing in it
    // can matter any more, damaged or not.
    if (readInt(data, keys::oldLocalStoreConvertedFlg, 0) != 0) return;
    auto& storage = *run().storage;
    if (!storage.exists(files_.legacy)) return;
    // Older versions own the legacy store: it is read, never changed.
    const auto legacy = storage.readLocalStore(files_.legacy);
    if (!legacy) {
        kelvorn::debugLog("save store " + name_ +
                          ": the legacy store cannot be read; not taken over");
        return;
    }
    const auto copy = readLocalCopy(*legacy);
    if (!copy.record) {
        if (copy.errorType != ERROR_TYPE_NOTFOUND) logUnreadable(files_.legacy, copy);
        return;
    }
    if (readInt(*copy.record, keys::install, 0) != 1) return;
    copyKeysInto(data, *copy.record);
    data.insert_or_assign(std::string(keys::oldLocalStoreConvertedFlg), Value(1));
    flush();
    fileStatus_ = READ_OLD_RESERVE;
}

void MyFileObject::mergeReserveFiles() {
    auto& storage = *run().storage;
    struct Reserve {
        const std::string* file = nullptr;
        double modified = -std::numeric_limits<double>::infinity();
        CopyRead read;
    };
    std::vector<Reserve> present;
    for (const auto* file : {&files_.reserve1, &files_.reserve2}) {
        if (!storage.exists(*file)) continue;
        Reserve reserve;
        reserve.file = file;
        if (const auto modified = storage.modificationTime(*file)) reserve.modified = *modified;
        reserve.read = readRecordFile(storage, *file);
        if (reserve.read.storageFailed)
            switchOnLessMemory("the file " + *file + " would not close");
        present.push_back(std::move(reserve));
    }
    if (present.empty() || run().lessMemory) return;
    const Reserve* chosen = nullptr;
    for (const auto& reserve : present) {
        if (!reserve.read.record) {
            // Damaged content can never be read: it goes. One that failed
            // on an input/output error may read next time and stays.
            logUnreadable(*reserve.file, reserve.read);
            if (reserve.read.errorType != ERROR_TYPE_READ_IO) storage.remove(*reserve.file);
            continue;
        }
        // With both read, the later file wins; on equal times the first.
        if (chosen == nullptr || reserve.modified > chosen->modified) chosen = &reserve;
    }
    if (chosen == nullptr) return;
    for (const auto& reserve : present) {
        if (reserve.read.record) reservesToDelete_.push_back(*reserve.file);
    }
    // A reserve that is older than the record in use was merged before, by
    // a run that could not delete it; merging it again would bring back
    // what the player has changed since.
    if (loadedCopyTime_ && chosen->modified <= *loadedCopyTime_) {
        kelvorn::debugLog("save store " + name_ +
                          ": reserve files older than the record; not merged again");
        deleteMergedReserves();
        return;
    }
    copyKeysInto(data, *chosen->read.record);
    fileStatus_ = READ_OLD_RESERVE;
    // The files go once their data has reached the primary file and a
    // checkpoint has made it durable: until then they may be its only copy.
    if (flush()) checkpoint();
}

void MyFileObject::deleteMergedReserves() {
    auto& storage = *run().storage;
    for (const auto& file : reservesToDelete_) {
        if (storage.exists(file)) storage.remove(file);
    }
    reservesToDelete_.clear();
    reservesFlushed_ = false;
}

// Writing -----------------------------------------------------------------

bool MyFileObject::writePrimary(Durability durability) {
    auto& storage = *run().storage;
    setKey(data, keys::used_mfo_version_no_logx, Value(kVersion));
    // The bytes are the whole copy: nothing of the record is shared with them.
    encodeRecordFileInto(data, primaryBytes_);
    const auto error = durability == Durability::Synced
                           ? storage.write(files_.prim, primaryBytes_)
                           : storage.writeUnsynced(files_.prim, primaryBytes_);
    if (error == platform::StorageError::CloseFailed) {
        switchOnLessMemory("the file " + files_.prim + " would not close");
    }
    takeFreeSpaceReading();
    if (error != platform::StorageError::None) {
        primaryError_ = ERROR_TYPE_WRITE_Error;
        return false;
    }
    return true;
}

bool MyFileObject::writeSecondary() {
    const auto store = secondaryStore();
    if (!store) {
        switchOnLessMemory("the local store " + files_.seco + " cannot be opened");
        return false;
    }
    return writeLocalCopy(*store, data, LocalCopyWrite::Merge);
}

bool MyFileObject::writeIntegerOne(const std::string& file) {
    // The 32-bit big-endian integer 1.
    static const platform::Bytes kOne{0x00, 0x00, 0x00, 0x01};
    const auto error = run().storage->write(file, kOne);
    if (error == platform::StorageError::CloseFailed) {
        switchOnLessMemory("the file " + file + " would not close");
    }
    return error == platform::StorageError::None;
}

bool MyFileObject::flush() {
    if (refusesWrites()) return false;
    if (closedFlg_ == 1) {
        warnClosed();
        return false;
    }
    // The counter is stored as a 32-bit int; at its top it stays there, so
    // that it never wraps round to a value older than every copy.
    if (loadedIterator_ < std::numeric_limits<std::int32_t>::max()) ++loadedIterator_;
    setKey(data, keys::savelastIterator, Value(loadedIterator_));
    dirty_ = true;
    const bool written = writePrimary(Durability::Cached);
    if (written && !reservesToDelete_.empty()) reservesFlushed_ = true;
    if (checkpointIsDue()) checkpoint();
    return written;
}

void MyFileObject::clear() {
    if (closedFlg_ == 1) {
        warnClosed();
        return;
    }
    if (refusesWrites()) return;
    auto& storage = *run().storage;
    for (const auto* file : {&files_.master, &files_.prim, &files_.errorlog}) {
        if (storage.exists(*file)) storage.remove(*file);
    }
    fileStatus_ = READ_SUCCESS;
    setUpNewRecord(newRecord(), OldData::None);
    dirty_ = true;
}

bool MyFileObject::replaceRecord(Record record) {
    if (closedFlg_ == 1 || refusesWrites()) return false;
    auto& storage = *run().storage;
    const bool hadPrimary = storage.exists(files_.prim);
    const auto before = hadPrimary ? storage.read(files_.prim) : platform::ReadResult{};
    // Without the old bytes a failed import could not be undone.
    if (hadPrimary && (!before.ok() || before.closeFailed)) return false;
    const auto previous = std::exchange(data, std::move(record));
    const auto previousIterator = loadedIterator_;
    const auto undo = [&] {
        data = previous;
        loadedIterator_ = previousIterator;
        return false;
    };
    if (loadedIterator_ < std::numeric_limits<std::int32_t>::max()) ++loadedIterator_;
    data.insert_or_assign(std::string(keys::savelastIterator), Value(loadedIterator_));
    if (!writePrimary(Durability::Synced)) return undo();
    const auto store = secondaryStore();
    if (!store || !writeLocalCopy(*store, data, LocalCopyWrite::Mirror)) {
        const auto putBack =
            hadPrimary ? storage.write(files_.prim, before.bytes) : storage.remove(files_.prim);
        if (putBack != platform::StorageError::None) {
            kelvorn::debugLog("save store " + name_ + ": the primary file could not be put back");
        }
        return undo();
    }
    dirty_ = false;
    durableIterator_ = loadedIterator_;
    return true;
}

// Durable checkpoints -------------------------------------------------------

bool MyFileObject::checkpointIsDue() const {
    if (!lastCheckpointMs_) return true;
    return run().clock->nowMs() - *lastCheckpointMs_ >= kCheckpointIntervalMs;
}

bool MyFileObject::checkpoint() {
    if (closedFlg_ == 1 || refusesWrites()) return false;
    if (!dirty_) return true;
    auto& storage = *run().storage;
    lastCheckpointMs_ = run().clock->nowMs();
    bool primarySynced = true;
    if (storage.exists(files_.prim)) {
        if (const auto error = storage.sync(files_.prim); error != platform::StorageError::None) {
            kelvorn::debugLog("save store " + name_ + ": the primary file could not be synced (" +
                              storageErrorName(error) + "); tried again at the next checkpoint");
            primarySynced = false;
        }
    }
    // The secondary copy changes only here and while opening, each time in
    // one committed transaction. It goes out even when the primary did not
    // sync, as then it is the one copy a power cut cannot take away.
    const auto store = secondaryStore();
    if (!store || !writeLocalCopy(*store, data, LocalCopyWrite::Mirror)) {
        kelvorn::debugLog("save store " + name_ + ": checkpoint not completed");
        return false;
    }
    if (!primarySynced) return false;
    dirty_ = false;
    durableIterator_ = loadedIterator_;
    if (reservesFlushed_) deleteMergedReserves();
    return true;
}

}  // namespace kelvorn::save
