/*
 * Shows, exports and imports the record of a storage directory. All three commands rest on
 * inspect, which reads the directory and tells which record the game would use; show prints those
 * findings and export writes that record as JSON. Import alone goes on to open the save store, and
 * only after the JSON and the directory have passed their checks. From then on it works through
 * the store's shared state, which has to be reset before the command returns.
 */
#include "commands.hpp"

#include <chrono>
#include <fstream>
#include <iterator>
#include <optional>
#include <ostream>
#include <sstream>
#include <system_error>

#include "inspection.hpp"
#include "platform/storage/directory_storage.hpp"
#include "save/keys.hpp"
#include "save/my_file_object.hpp"
#include "save/read_limits.hpp"
#include "save/record_json.hpp"
#include "save/record_read.hpp"
#include "save/store_status.hpp"
#include "whole_file.hpp"

namespace kelvorn::savetool {

namespace {

// The tool writes only when it says so (replaceRecord): with time standing
// still no checkpoint ever falls due on its own.
class StillClock final : public platform::Clock {
  public:
    // A constant time means no interval ever elapses; only the calendar time below is real.
    double nowMs() const override { return 0.0; }
    std::int64_t unixSeconds() const override {
        return std::chrono::duration_cast<std::chrono::seconds>(
                   std::chrono::system_clock::now().time_since_epoch())
            .count();
    }
};

// Uses the error_code form, so a path that cannot be examined gives the same complaint as one that
// is not a directory, not an exception.
bool isDirectory(const std::filesystem::path& directory, std::ostream& err) {
    std::error_code error;
    if (std::filesystem::is_directory(directory, error)) return true;
    err << "kelvorn-save: " << directory.string() << " is not a storage directory\n";
    return false;
}

// The order of the tests matters. A record wins over everything else, and a storage failure is
// tested before the error type because a local store that cannot be opened carries
// ERROR_TYPE_NONE, which alone would not tell the cause. The primary copy comes without a presence
// flag, so the default leaves its absence to the "missing or empty" case.
std::string describe(const save::CopyRead& copy, bool present = true) {
    if (copy.record) return "counter " + std::to_string(save::counterOf(*copy.record));
    if (!present) return "missing";
    if (copy.storageFailed) return "cannot be read (storage failing)";
    if (copy.errorType == save::ERROR_TYPE_NOTFOUND) return "missing or empty";
    return std::string("unreadable (") + save::errorTypeName(copy.errorType) + ")" +
           (copy.why.empty() ? "" : ": " + copy.why);
}

// Texts the game stored are its own bytes; shown, whatever is not UTF-8
// becomes U+FFFD.
std::string shownJson(const save::Record& record) {
    return save::toJson(record).dump(2, ' ', false, nlohmann::json::error_handler_t::replace);
}

// The first key whose text is not UTF-8, which JSON cannot carry unchanged.
std::optional<std::string> keyNotUtf8(const save::Record& record) {
    // The dumps are made only for their strict check: nlohmann::json throws type_error on invalid
    // UTF-8 and the text is discarded. Key and value are both tried, and the key is returned
    // whichever of them failed.
    for (const auto& [key, value] : record) {
        try {
            (void)nlohmann::json(key).dump();
            (void)save::toJson(value).dump();
        } catch (const nlohmann::json::type_error&) {
            return key;
        }
    }
    return std::nullopt;
}

// Without a decision there was no master file, so the answer comes from the older data; with one,
// the load table's own reason is appended.
std::string usedCopy(const Inspection& found) {
    if (!found.decision) {
        switch (found.oldData) {
            case save::OldData::Primary:
                return "the old primary copy, taken over into new storage (no master file)";
            case save::OldData::Secondary:
                return "the old secondary copy, taken over into new storage (no master file)";
            case save::OldData::None:
                break;
        }
        // Reached through the break for OldData::None, when neither older copy was chosen.
        return "a new record (no master file: the game sets up new storage)";
    }
    switch (found.decision->use) {
        case save::LoadDecision::Source::Primary:
            return "the primary copy; " + found.decision->why;
        case save::LoadDecision::Source::Secondary:
            return "the secondary copy; " + found.decision->why;
        case save::LoadDecision::Source::NewRecord:
            break;
    }
    return "a new record; " + found.decision->why;
}

// The load table supplies the status when it was consulted. Without a master file the status
// depends only on older data: none gives READ_INITIALIZE, either copy gives READ_OLD_RESERVE.
int readStatus(const Inspection& found) {
    if (found.decision) return found.decision->status;
    return found.oldData == save::OldData::None ? save::READ_INITIALIZE : save::READ_OLD_RESERVE;
}

// Tells what an opening would write; nothing is written here.
std::string repairs(const Inspection& found) {
    if (!found.decision)
        return "the primary copy, the secondary copy and the master file are written";
    // Repairs are joined by commas, the separator being left out before the first: both copies
    // give "the primary copy is rewritten, the secondary copy is rewritten". An empty text means
    // no flag was set and becomes "none".
    std::string what;
    const auto add = [&](const char* repair) {
        what += (what.empty() ? "" : ", ") + std::string(repair);
    };
    if (found.decision->rewritePrimary) add("the primary copy is rewritten");
    if (found.decision->rewriteSecondary) add("the secondary copy is rewritten");
    if (found.decision->writeErrorLog) add("the error log is written and writes are refused");
    return what.empty() ? "none" : what;
}

// A failed export never leaves half a file.
bool writeExport(const std::filesystem::path& file, const std::string& text, std::ostream& err) {
    // Filled in by writeWhole on failure; if it stays empty, the message ends after the file name.
    std::string reason;
    if (tools::writeWhole(file, text, reason)) return true;
    err << "kelvorn-save: cannot write " << file.string() << (reason.empty() ? "" : ": " + reason)
        << "\n";
    return false;
}

}  // namespace

// Damaged or missing copies are findings to report, not failures of the command, so once the
// directory is accepted the exit code is 0.
int show(const std::filesystem::path& directory, const std::string& storeName, std::ostream& out,
         std::ostream& err) {
    if (!isDirectory(directory, err)) return 1;
    const auto found = inspect(directory, storeName);
    out << "storage directory: " << directory.string() << "\n"
        << "master file: " << (found.masterPresent ? "present" : "absent") << "\n"
        << "error log: " << (found.errorLogPresent ? "present" : "absent") << "\n"
        << "primary copy (" << storeName << "_prim): " << describe(found.primary) << "\n"
        << "secondary copy (" << storeName
        << "_seco): " << describe(found.secondary, found.secondaryPresent) << "\n"
        << "would use: " << usedCopy(found) << "\n"
        << "read status: " << readStatus(found) << " " << save::readStatusName(readStatus(found))
        << "\n"
        << "written on opening: " << repairs(found) << "\n"
        << "reserve files:" << (found.reserve1 ? " " + storeName + "_reserve1" : "")
        << (found.reserve2 ? " " + storeName + "_reserve2" : "")
        << (found.reserve1 || found.reserve2 ? "" : " none") << "\n"
        << "legacy store (" << storeName << "): ";
    // Tells three cases apart: no file, a file that gave no record, and a record whose install
    // value can be shown, with 0 standing in when the key is not there.
    if (!found.legacyPresent) {
        out << "absent\n";
    } else if (!found.legacy) {
        out << "empty or unreadable\n";
    } else {
        out << "present, install " << save::readInt(*found.legacy, save::keys::install, 0) << "\n";
    }
    // Shown even when nothing is stored; it is then the new record the game would start with.
    out << "record:\n" << shownJson(found.record) << "\n";
    return 0;
}

// The checks run before the output file is touched, so a refused export leaves an earlier file of
// that name alone.
int exportRecord(const std::filesystem::path& directory, const std::string& storeName,
                 const std::filesystem::path& jsonFile, std::ostream& out, std::ostream& err) {
    if (!isDirectory(directory, err)) return 1;
    const auto found = inspect(directory, storeName);
    // In these cases inspect fills in a new record of its own. Exporting it would pass off an
    // empty start as a saved game, so the source is tested, not the record.
    const bool nothingStored = found.decision
                                   ? found.decision->use == save::LoadDecision::Source::NewRecord
                                   : found.oldData == save::OldData::None;
    if (nothingStored) {
        err << "kelvorn-save: nothing to export: no readable record in " << directory.string()
            << "\n";
        return 1;
    }
    // Display may replace bad bytes, but an export is meant to be imported again, so one such text
    // stops it.
    if (const auto key = keyNotUtf8(found.record)) {
        // The key may itself be the text that is not UTF-8; a strict dump would then throw while
        // the message is being built.
        err << "kelvorn-save: the record holds text that is not UTF-8 (key "
            << nlohmann::json(*key).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace)
            << "), which JSON cannot carry unchanged; nothing was exported\n";
        return 1;
    }
    // This dump is strict, and the check above has already shown that the keys and values pass it.
    if (!writeExport(jsonFile, save::toJson(found.record).dump(2) + "\n", err)) return 1;
    out << "exported the record at counter " << save::counterOf(found.record) << " to "
        << jsonFile.string() << "\n";
    return 0;
}

// The checks go from harmless to lasting: file size, JSON, directory, state of the stored copies,
// and only then the opening of the store, which can itself write.
int importRecord(const std::filesystem::path& directory, const std::string& storeName,
                 const std::filesystem::path& jsonFile, std::ostream& out, std::ostream& err) {
    std::error_code sizeError;
    // Asked before reading, so an oversized file is never loaded into memory. A size equal to the
    // limit passes. If the size cannot be found, as for a missing file, the open below reports the
    // problem.
    const auto size = std::filesystem::file_size(jsonFile, sizeError);
    if (!sizeError && size > save::kMaxRecordBytes) {
        err << "kelvorn-save: " << jsonFile.string() << " is refused, nothing was written: " << size
            << " bytes is more than a record may hold\n";
        return 1;
    }
    // Binary mode hands the bytes to the parser without newline translation.
    std::ifstream in(jsonFile, std::ios::binary);
    if (!in) {
        err << "kelvorn-save: cannot read " << jsonFile.string() << "\n";
        return 1;
    }
    const std::string text((std::istreambuf_iterator<char>(in)), {});
    auto record = save::recordFromJsonText(text);
    if (!record.record) {
        err << "kelvorn-save: " << jsonFile.string()
            << " is refused, nothing was written: " << record.error << "\n";
        return 1;
    }
    if (!isDirectory(directory, err)) return 1;
    // Opening stores that cannot be read would write the error log and then
    // refuse: say so before anything is touched.
    const auto found = inspect(directory, storeName);
    // Only a master file leads to a decision; without one this test is passed and the opening sets
    // the storage up.
    if (found.decision && found.decision->refuseWrites) {
        err << "kelvorn-save: neither stored copy in " << directory.string()
            << " can be read, so the game refuses writes there; nothing was written (move the "
               "damaged files away first)\n";
        return 1;
    }

    // Storage and clock are locals handed to the shared MyFileObject state. Each return from here
    // on goes through finish, which resets that state while both still exist; a new early return
    // must do the same.
    platform::DirectoryStorage storage(directory);
    const StillClock clock;
    save::MyFileObject::useStorage(storage, clock);
    const auto so = save::MyFileObject::getLocal(storeName);
    const auto finish = [&](int code) {
        save::MyFileObject::resetRun();
        return code;
    };
    // The inspection only predicted how the store would behave; this asks the opened store itself,
    // before the record is handed over.
    if (so->DENY_FLG() == 1 || save::MyFileObject::LESS_MEMORY_FLG()) {
        err << "kelvorn-save: the storage in " << directory.string()
            << " refuses writes; nothing was imported\n";
        return finish(1);
    }
    // What the opening found is made durable first, as the game's first
    // checkpoint would; the import then changes both copies or neither.
    if (!so->checkpoint() || !so->replaceRecord(std::move(*record.record))) {
        // Reached when either step fails. A failed checkpoint short-circuits the condition, so
        // replaceRecord is then not called at all.
        err << "kelvorn-save: the record could not be written to " << directory.string()
            << "; both copies are as they were\n";
        return finish(1);
    }
    // The counter is read back from the store after the replacement, not taken from the JSON.
    out << "imported " << jsonFile.string() << " at counter " << so->loaded_iterator() << "\n";
    return finish(0);
}

}  // namespace kelvorn::savetool
