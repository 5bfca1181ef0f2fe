/*
 * Works out which record the game would load from a storage directory, without changing it. Both
 * copies and the legacy store are read first, then the master file decides the path. If it is
 * present, the load table chooses between the copies; if not, older data is laid over a new
 * record. The result keeps the evidence beside the chosen record, so a caller can explain the
 * choice.
 */
#include "inspection.hpp"

#include "platform/storage/directory_storage.hpp"
#include "platform/storage/sqlite_local_store.hpp"
#include "save/keys.hpp"
#include "save/store_status.hpp"

namespace kelvorn::savetool {

namespace {

// A local store as the game would find it, opened read-only: a missing
// store is one the game would create empty.
save::CopyRead readLocal(const std::filesystem::path& file, bool& present) {
    // Reported separately because an empty store can yield the same error type as a missing one.
    present = std::filesystem::exists(file);
    if (!present) return save::unreadableCopy(save::ERROR_TYPE_NOTFOUND);
    const auto store =
        platform::SqliteLocalStore::open(file, platform::SqliteLocalStore::Access::ReadOnly);
    if (!store) {
        // A file that exists but cannot be opened is marked as a storage failure, so that it is
        // not taken for a missing store.
        auto copy = save::unreadableCopy(save::ERROR_TYPE_NONE, "the local store cannot be opened");
        copy.storageFailed = true;
        return copy;
    }
    return save::readLocalCopy(*store);
}

// Holds nothing but savelastIterator, which starts at 1.
save::Record newRecord() {
    return {{std::string(save::keys::savelastIterator), 1}};
}

}  // namespace

Inspection inspect(const std::filesystem::path& directory, const std::string& storeName) {
    platform::DirectoryStorage storage(directory);  // only read from
    Inspection found;
    found.storeName = storeName;
    const auto file = [&](const char* suffix) { return storeName + suffix; };
    found.masterPresent = storage.exists(file("_master"));
    found.errorLogPresent = storage.exists(file("_errorlog"));
    found.reserve1 = storage.exists(file("_reserve1"));
    found.reserve2 = storage.exists(file("_reserve2"));
    found.primary = save::readRecordFile(storage, file("_prim"));
    // The secondary copy is a local store opened by path, whereas the primary is a record file
    // read through storage.
    found.secondary = readLocal(directory / file("_seco"), found.secondaryPresent);
    bool legacyPresent = false;
    const auto legacy = readLocal(directory / storeName, legacyPresent);
    found.legacyPresent = legacyPresent;
    // Empty when the legacy store is missing or unreadable; legacyPresent tells which. It is kept
    // for reporting and plays no part in choosing the record below.
    found.legacy = legacy.record;

    if (found.masterPresent) {
        // The dereferences below rely on decideLoad naming a copy only if that copy holds a
        // record.
        found.decision = save::decideLoad(found.primary, found.secondary);
        switch (found.decision->use) {
            case save::LoadDecision::Source::Primary:
                found.record = *found.primary.record;
                break;
            case save::LoadDecision::Source::Secondary:
                found.record = *found.secondary.record;
                break;
            case save::LoadDecision::Source::NewRecord:
                found.record = newRecord();
                break;
        }
        return found;
    }
    // A copy is a candidate only with both a readable record and a modification time. What goes
    // into the choice is whether its counter is 0 and how old the file is.
    const auto oldCopy = [&](const save::CopyRead& copy,
                             const std::string& name) -> std::optional<save::OldCopy> {
        const auto modified = storage.modificationTime(name);
        if (!copy.record || !modified) return std::nullopt;
        return save::OldCopy{save::counterOf(*copy.record) == 0, *modified};
    };
    found.oldData = save::chooseOldData(oldCopy(found.primary, file("_prim")),
                                        oldCopy(found.secondary, file("_seco")));
    found.record = newRecord();
    const auto* old = found.oldData == save::OldData::Primary     ? &found.primary.record
                      : found.oldData == save::OldData::Secondary ? &found.secondary.record
                                                                  : nullptr;
    if (old != nullptr) {
        // Old values replace those of the new record and its other keys stay: an old
        // savelastIterator of 7 overrides the 1, while an old record without that key leaves the 1
        // in place.
        for (const auto& [key, value] : **old) found.record.insert_or_assign(key, value);
    }
    return found;
}

}  // namespace kelvorn::savetool
