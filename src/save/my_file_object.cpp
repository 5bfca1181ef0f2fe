#include "save/my_file_object.hpp"

#include <limits>

#include "runtime/debug_log.hpp"
#include "save/keys.hpp"
#include "save/load_decision.hpp"
#include "save/record_cbor.hpp"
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

Record newRecord() {
    return Record{{std::string(keys::savelastIterator), Value(1)}};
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
    const auto decision = decideLoad(primary, secondary);
    fileStatus_ = decision.status;
    switch (decision.use) {
        case LoadDecision::Source::Primary:
            data = *primary.record;
            break;
        case LoadDecision::Source::Secondary:
            data = *secondary.record;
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
        if (masterError_ == ERROR_TYPE_NONE) {
            fileStatus_ = READ_OLD_RESERVE;
            return;
        }
        // Without the master file the next launch sets up again, and a flush
        // now could replace the old data it must find: the old copy stays as
        // it is, the player keeps the old data for this run, and the
        // take-over is done again next time.
        denyFlg_ = 1;
        kelvorn::debugLog("save store " + name_ +
                          ": master file not written; older data kept for "
                          "the next launch, writes refused");
        return;
    }
    if (!setUp) {
        data = newRecord();
        denyFlg_ = 1;
        kelvorn::debugLog("save store " + name_ + ": set-up failed; writes refused");
    }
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
            const auto error = storage.write(files_.prim, encodeRecord(initial));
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
    auto& storage = *run().storage;
    // Opening a local store creates it; the legacy store is only ever read.
    if (!storage.exists(files_.legacy)) return;
    const auto legacy = storage.openLocalStore(files_.legacy);
    if (!legacy) {
        switchOnLessMemory("the legacy local store " + files_.legacy + " cannot be opened");
        return;
    }
    const auto copy = readLocalCopy(*legacy);
    if (copy.storageFailed) {
        switchOnLessMemory("the legacy local store " + files_.legacy + " cannot be read");
        return;
    }
    if (!copy.record) return;
    if (readInt(data, keys::oldLocalStoreConvertedFlg, 0) != 0) return;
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
    if (present.empty()) return;
    // A reserve file goes only once nothing in it can be lost: when it cannot
    // be read because its content is damaged, or once the record it went
    // into is in place. One that failed on an input/output error may read
    // next time and stays.
    const auto deleteReserves = [&](bool recordSaved) {
        if (run().lessMemory) return;
        for (const auto& reserve : present) {
            const bool damaged =
                !reserve.read.record && reserve.read.errorType != ERROR_TYPE_READ_IO;
            if (damaged || (reserve.read.record && recordSaved)) storage.remove(*reserve.file);
        }
    };
    const Reserve* chosen = nullptr;
    for (const auto& reserve : present) {
        if (!reserve.read.record) continue;
        // With both read, the later file wins; on equal times the first.
        if (chosen == nullptr || reserve.modified > chosen->modified) chosen = &reserve;
    }
    if (run().lessMemory || chosen == nullptr) {
        deleteReserves(false);
        return;
    }
    copyKeysInto(data, *chosen->read.record);
    const bool saved = flush();
    fileStatus_ = READ_OLD_RESERVE;
    if (saved) checkpoint();
    deleteReserves(saved);
}

// Writing -----------------------------------------------------------------

bool MyFileObject::writePrimary(Durability durability) {
    auto& storage = *run().storage;
    data.insert_or_assign(std::string(keys::used_mfo_version_no_logx), Value(kVersion));
    // The bytes are the whole copy: nothing of the record is shared with them.
    const auto bytes = encodeRecord(data);
    const auto error = durability == Durability::Synced ? storage.write(files_.prim, bytes)
                                                        : storage.writeUnsynced(files_.prim, bytes);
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
    ++loadedIterator_;
    data.insert_or_assign(std::string(keys::savelastIterator), Value(loadedIterator_));
    dirty_ = true;
    const bool written = writePrimary(Durability::Cached);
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
    if (storage.exists(files_.prim)) storage.sync(files_.prim);
    // The secondary copy changes only here and while opening, each time in
    // one committed transaction: it is what a power cut cannot take away.
    const auto store = secondaryStore();
    if (!store || !writeLocalCopy(*store, data, LocalCopyWrite::Mirror)) {
        kelvorn::debugLog("save store " + name_ + ": checkpoint not completed");
        return false;
    }
    dirty_ = false;
    durableIterator_ = loadedIterator_;
    return true;
}

}  // namespace kelvorn::save
