#include "commands.hpp"

#include <chrono>
#include <fstream>
#include <iterator>
#include <ostream>
#include <sstream>
#include <system_error>

#include "inspection.hpp"
#include "platform/storage/directory_storage.hpp"
#include "save/keys.hpp"
#include "save/my_file_object.hpp"
#include "save/record_json.hpp"
#include "save/record_read.hpp"
#include "save/store_status.hpp"

namespace kelvorn::savetool {

namespace {

class SteadyClock final : public platform::Clock {
  public:
    double nowMs() const override {
        return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start_)
            .count();
    }
    std::int64_t unixSeconds() const override {
        return std::chrono::duration_cast<std::chrono::seconds>(
                   std::chrono::system_clock::now().time_since_epoch())
            .count();
    }

  private:
    std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
};

bool isDirectory(const std::filesystem::path& directory, std::ostream& err) {
    std::error_code error;
    if (std::filesystem::is_directory(directory, error)) return true;
    err << "kelvorn-save: " << directory.string() << " is not a storage directory\n";
    return false;
}

std::string describe(const save::CopyRead& copy, bool present = true) {
    if (copy.record) return "counter " + std::to_string(save::counterOf(*copy.record));
    if (!present) return "missing";
    if (copy.storageFailed) return "cannot be read (storage failing)";
    if (copy.errorType == save::ERROR_TYPE_NOTFOUND) return "missing or empty";
    return std::string("unreadable (") + save::errorTypeName(copy.errorType) + ")";
}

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

int readStatus(const Inspection& found) {
    if (found.decision) return found.decision->status;
    return found.oldData == save::OldData::None ? save::READ_INITIALIZE : save::READ_OLD_RESERVE;
}

std::string repairs(const Inspection& found) {
    if (!found.decision)
        return "the primary copy, the secondary copy and the master file are written";
    std::string what;
    const auto add = [&](const char* repair) {
        what += (what.empty() ? "" : ", ") + std::string(repair);
    };
    if (found.decision->rewritePrimary) add("the primary copy is rewritten");
    if (found.decision->rewriteSecondary) add("the secondary copy is rewritten");
    if (found.decision->writeErrorLog) add("the error log is written and writes are refused");
    return what.empty() ? "none" : what;
}

// Writes the text to a temporary file beside the target and renames it
// over, so a failed export never leaves half a file.
bool writeWhole(const std::filesystem::path& file, const std::string& text, std::ostream& err) {
    auto temporary = file;
    temporary += ".tmp";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out << text;
        out.flush();
        if (!out) {
            err << "kelvorn-save: cannot write " << file.string() << "\n";
            std::error_code ignored;
            std::filesystem::remove(temporary, ignored);
            return false;
        }
    }
    std::error_code error;
    std::filesystem::rename(temporary, file, error);
    if (error) {
        err << "kelvorn-save: cannot write " << file.string() << ": " << error.message() << "\n";
        std::filesystem::remove(temporary, error);
        return false;
    }
    return true;
}

}  // namespace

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
    if (!found.legacyPresent) {
        out << "absent\n";
    } else if (!found.legacy) {
        out << "empty or unreadable\n";
    } else {
        out << "present, install " << save::readInt(*found.legacy, save::keys::install, 0) << "\n";
    }
    out << "record:\n" << save::toJson(found.record).dump(2) << "\n";
    return 0;
}

int exportRecord(const std::filesystem::path& directory, const std::string& storeName,
                 const std::filesystem::path& jsonFile, std::ostream& out, std::ostream& err) {
    if (!isDirectory(directory, err)) return 1;
    const auto found = inspect(directory, storeName);
    const bool nothingStored = found.decision
                                   ? found.decision->use == save::LoadDecision::Source::NewRecord
                                   : found.oldData == save::OldData::None;
    if (nothingStored) {
        err << "kelvorn-save: nothing to export: no readable record in " << directory.string()
            << "\n";
        return 1;
    }
    if (!writeWhole(jsonFile, save::toJson(found.record).dump(2) + "\n", err)) return 1;
    out << "exported the record at counter " << save::counterOf(found.record) << " to "
        << jsonFile.string() << "\n";
    return 0;
}

int importRecord(const std::filesystem::path& directory, const std::string& storeName,
                 const std::filesystem::path& jsonFile, std::ostream& out, std::ostream& err) {
    std::ifstream in(jsonFile, std::ios::binary);
    if (!in) {
        err << "kelvorn-save: cannot read " << jsonFile.string() << "\n";
        return 1;
    }
    const std::string text((std::istreambuf_iterator<char>(in)), {});
    nlohmann::json json;
    try {
        json = nlohmann::json::parse(text);
    } catch (const nlohmann::json::parse_error& error) {
        err << "kelvorn-save: " << jsonFile.string()
            << " is refused, nothing was written: " << error.what() << "\n";
        return 1;
    }
    auto record = save::recordFromJson(json);
    if (!record.record) {
        err << "kelvorn-save: " << jsonFile.string()
            << " is refused, nothing was written: " << record.error << "\n";
        return 1;
    }
    if (!isDirectory(directory, err)) return 1;
    // Opening stores that cannot be read would write the error log and then
    // refuse: say so before anything is touched.
    const auto found = inspect(directory, storeName);
    if (found.decision && found.decision->refuseWrites) {
        err << "kelvorn-save: neither stored copy in " << directory.string()
            << " can be read, so the game refuses writes there; nothing was written (move the "
               "damaged files away first)\n";
        return 1;
    }

    platform::DirectoryStorage storage(directory);
    const SteadyClock clock;
    save::MyFileObject::useStorage(storage, clock);
    const auto so = save::MyFileObject::getLocal(storeName);
    const auto finish = [&](int code) {
        save::MyFileObject::resetRun();
        return code;
    };
    if (so->DENY_FLG() == 1 || save::MyFileObject::LESS_MEMORY_FLG()) {
        err << "kelvorn-save: the storage in " << directory.string()
            << " refuses writes; nothing was imported\n";
        return finish(1);
    }
    so->data = std::move(*record.record);
    if (!so->flush()) {
        err << "kelvorn-save: the record could not be written to " << directory.string() << "\n";
        return finish(1);
    }
    if (!so->checkpoint()) {
        err << "kelvorn-save: the primary copy was written but the secondary copy was not\n";
        return finish(1);
    }
    out << "imported " << jsonFile.string() << " at counter " << so->loaded_iterator() << "\n";
    return finish(0);
}

}  // namespace kelvorn::savetool
