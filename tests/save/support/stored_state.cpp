/*
 * Writes and reads the storage directory directly, without going through MyFileObject, so a test
 * can prepare damaged or old states and check results independently. The writers encode with the
 * save code's own functions and differ in which step they leave out or spoil. Failures to write
 * throw, so a test does not carry on from a state it never got.
 */
#include "stored_state.hpp"

#include <fcntl.h>
#include <sys/stat.h>

#include <cmath>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include "platform/storage/sqlite_local_store.hpp"
#include "save/record_cbor.hpp"
#include "save/record_copies.hpp"
#include "save/record_file.hpp"

namespace kelvorn::testing {

void StoredState::writeFile(const std::string& name, const platform::Bytes& bytes) const {
    std::ofstream out(directory_ / name, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    // A failed open leaves the stream in a failed state through the write, so this one check
    // covers both.
    if (!out) throw std::runtime_error("cannot write " + name);
}

void StoredState::writeRecordFile(const std::string& name, const save::Record& record) const {
    writeFile(name, save::encodeRecordFile(record));
}

void StoredState::writeUnsealedRecordFile(const std::string& name,
                                          const save::Record& record) const {
    // encodeRecord gives the bare record, where encodeRecordFile gives the sealed form.
    writeFile(name, save::encodeRecord(record));
}

void StoredState::writeTruncatedRecordFile(const std::string& name,
                                           const save::Record& record) const {
    auto bytes = save::encodeRecordFile(record);
    // Integer division rounds down: 101 bytes leave the first 50.
    bytes.resize(bytes.size() / 2);
    writeFile(name, bytes);
}

void StoredState::writeMaster(const std::string& name) const {
    writeFile(name, {0, 0, 0, 1});
}

void StoredState::writeLocalStore(const std::string& name, const save::Record& record) const {
    const auto store = platform::SqliteLocalStore::open(directory_ / name);
    if (!store) throw std::runtime_error("cannot open local store " + name);
    // Entries of an earlier store under this name would otherwise survive beside the new ones.
    store->clear();
    if (!save::writeLocalCopy(*store, record, save::LocalCopyWrite::Mirror)) {
        throw std::runtime_error("cannot flush local store " + name);
    }
}

void StoredState::writeUncheckedLocalStore(
    const std::string& name, const std::map<std::string, platform::Bytes>& entries) const {
    const auto store = platform::SqliteLocalStore::open(directory_ / name);
    if (!store) throw std::runtime_error("cannot open local store " + name);
    store->clear();
    for (const auto& [key, bytes] : entries) store->set(key, bytes);
    // Any outcome but WrittenNow throws, so the entries are known to have been written when this
    // returns.
    if (store->flush() != platform::FlushOutcome::WrittenNow) {
        throw std::runtime_error("cannot flush local store " + name);
    }
}

void StoredState::setModificationTime(const std::string& name, double seconds) const {
    timespec times[2];
    times[0].tv_sec = static_cast<time_t>(seconds);
    // The fraction becomes nanoseconds: 1000.25 gives tv_sec 1000 and tv_nsec 250000000.
    times[0].tv_nsec = static_cast<long>((seconds - std::floor(seconds)) * 1e9);
    // utimensat takes the access time first and the modification time second; both get the same
    // value.
    times[1] = times[0];
    if (utimensat(AT_FDCWD, (directory_ / name).c_str(), times, 0) != 0) {
        throw std::runtime_error("cannot set the time of " + name);
    }
}

bool StoredState::exists(const std::string& name) const {
    return std::filesystem::exists(directory_ / name);
}

platform::Bytes StoredState::fileBytes(const std::string& name) const {
    std::ifstream in(directory_ / name, std::ios::binary);
    // A missing file yields no bytes rather than an error, so callers that must tell missing from
    // empty ask exists() first.
    return platform::Bytes(std::istreambuf_iterator<char>(in), {});
}

std::optional<save::Record> StoredState::recordFile(const std::string& name) const {
    if (!exists(name)) return std::nullopt;
    return save::decodeRecordFile(fileBytes(name)).record;
}

std::optional<save::Record> StoredState::localStore(const std::string& name) const {
    // Read-only, so that looking at the store does not alter what the test is examining.
    const auto store = platform::SqliteLocalStore::open(
        directory_ / name, platform::SqliteLocalStore::Access::ReadOnly);
    if (!store) return std::nullopt;
    save::Record record;
    for (const auto& key : store->keys()) {
        const auto value = save::decodeValue(*store->get(key));
        // Throwing keeps a damaged entry from passing as one that is merely absent.
        if (!value) throw std::runtime_error("undecodable entry " + key);
        record.emplace(key, *value);
    }
    return record;
}

save::Record markedRecord(int counter, const std::string& marker) {
    // The last field is the same in each record, so two of them differ only by counter and marker.
    return save::Record{{"savelastIterator", counter}, {"who", marker}, {"konaRyou", 12.5}};
}

}  // namespace kelvorn::testing
