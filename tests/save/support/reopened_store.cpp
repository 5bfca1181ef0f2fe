/*
 * Turns a crash image into a real temporary directory and reports what can be recovered from it.
 * The hashes come from the image itself, then each copy is read alone, and only then does the full
 * store open, since that opening may repair files and would hide what the cut left. The save store
 * keeps its state in statics, so openings must not overlap.
 */
#include "reopened_store.hpp"

#include "fake_clock.hpp"
#include "platform/storage/directory_storage.hpp"
#include "platform/storage/sqlite_local_store.hpp"
#include "runtime/debug_log.hpp"
#include "save/my_file_object.hpp"
#include "save/record_copies.hpp"
#include "temp_dir.hpp"

namespace kelvorn::testing::crash {

namespace {

constexpr const char* kStore = "kelvorn";
constexpr const char* kPrimary = "kelvorn_prim";
constexpr const char* kSecondary = "kelvorn_seco";

std::optional<std::int32_t> counterOf(const std::optional<save::Record>& record) {
    if (!record) return std::nullopt;
    return save::counterOf(*record);
}

// Read-only, so that neither look changes what the opening then finds (a
// read-only connection leaves a hot journal where it is and fails instead).
void readCopiesAlone(const std::filesystem::path& directory, ReopenedStore& result) {
    platform::DirectoryStorage storage(directory);
    result.primaryCounter = counterOf(save::readRecordFile(storage, kPrimary).record);
    const auto secondary = platform::SqliteLocalStore::open(
        directory / kSecondary, platform::SqliteLocalStore::Access::ReadOnly);
    // A copy that cannot be opened, or gives no record, leaves its counter unset, which differs
    // from a counter of 0.
    if (secondary) result.secondaryCounter = counterOf(save::readLocalCopy(*secondary).record);
}

void openAsAtLaunch(const std::filesystem::path& directory, const FlushedRecords& flushed,
                    ReopenedStore& result) {
    save::MyFileObject::resetRun();
    platform::DirectoryStorage storage(directory);
    FakeClock clock;
    save::MyFileObject::useStorage(storage, clock);
    {
        // The inner scope drops this handle before the reset below.
        const auto store = save::MyFileObject::getLocal(kStore);
        result.status = store->FILE_STATUS();
        result.counter = save::counterOf(store->data);
        const auto record = flushed.find(result.counter);
        // With records A under 1 and B under 2 flushed, finding counter 2 with A's contents gives
        // false, and so does finding counter 3.
        result.asFlushed = record != flushed.end() && record->second == store->data;
    }
    // Runs while storage and clock, both locals here, still exist, as the save store was handed
    // them by useStorage.
    save::MyFileObject::resetRun();
}

}  // namespace

ReopenedStore reopen(const DirectoryImage& image, const FlushedRecords& flushed) {
    ReopenedStore result;
    for (const auto& [name, bytes] : image.files) result.fileHashes.emplace(name, hashOf(bytes));
    const TempDir directory;
    writeDirectory(image, directory.path());
    readCopiesAlone(directory.path(), result);
    openAsAtLaunch(directory.path(), flushed, result);
    // Thousands of openings would otherwise pile their lines up in memory.
    kelvorn::takeDebugLog();
    return result;
}

}  // namespace kelvorn::testing::crash
