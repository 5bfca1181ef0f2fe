// Feeds arbitrary bytes to every reader of stored records: record files
// (the primary copy, reserve files), local-store entries (the secondary
// copy, the legacy store) and the JSON the support tool imports. The first
// byte picks the reader. Whatever a reader accepts must survive a trip
// back through its writer unchanged.
#include <cstdint>
#include <cstdlib>
#include <map>
#include <span>
#include <string>

#include "runtime/platform/storage.hpp"
#include "save/record_cbor.hpp"
#include "save/record_copies.hpp"
#include "save/record_file.hpp"
#include "save/record_json.hpp"

namespace {

using kelvorn::platform::Bytes;
using kelvorn::save::Record;

void require(bool holds) {
    if (!holds) std::abort();
}

// Entries held in memory, as a local store would hand them over.
class MemoryStore final : public kelvorn::platform::LocalStore {
  public:
    std::vector<std::string> keys() const override {
        std::vector<std::string> names;
        for (const auto& entry : entries) names.push_back(entry.first);
        return names;
    }
    std::optional<Bytes> get(const std::string& key) const override {
        const auto found = entries.find(key);
        if (found == entries.end()) return std::nullopt;
        return found->second;
    }
    void set(const std::string& key, const Bytes& value) override { entries[key] = value; }
    void clear() override { entries.clear(); }
    std::uint64_t storedSize() const override {
        std::uint64_t size = 0;
        for (const auto& [key, value] : entries) size += key.size() + value.size();
        return size;
    }
    std::optional<std::uint64_t> checksum() const override { return sum; }
    void setChecksum(std::uint64_t checksum) override { sum = checksum; }
    kelvorn::platform::FlushOutcome flush() override {
        return kelvorn::platform::FlushOutcome::WrittenNow;
    }

    std::map<std::string, Bytes> entries;
    std::optional<std::uint64_t> sum;
};

void recordFile(std::span<const std::uint8_t> input) {
    const auto decoded = kelvorn::save::decodeRecordFile(Bytes(input.begin(), input.end()));
    if (!decoded.record) return;
    const auto again =
        kelvorn::save::decodeRecordFile(kelvorn::save::encodeRecordFile(*decoded.record));
    require(again.record == decoded.record);
}

void importedJson(std::span<const std::uint8_t> input) {
    const std::string text(input.begin(), input.end());
    const auto read = kelvorn::save::recordFromJsonText(text);
    if (!read.record) return;
    const auto again =
        kelvorn::save::recordFromJsonText(kelvorn::save::toJson(*read.record).dump());
    require(again.record == read.record);
}

// Entries as [key length][key][value length, 2 bytes][value], repeated; the
// flag byte says whether the store carries a checksum, and a right one.
void localEntries(std::span<const std::uint8_t> input) {
    if (input.empty()) return;
    const std::uint8_t flags = input[0];
    input = input.subspan(1);
    MemoryStore store;
    while (input.size() >= 3) {
        const std::size_t keySize = input[0];
        const std::size_t valueSize = std::size_t{input[1]} << 8 | input[2];
        input = input.subspan(3);
        if (input.size() < keySize + valueSize) break;
        store.entries[std::string(input.begin(), input.begin() + static_cast<long>(keySize))] =
            Bytes(input.begin() + static_cast<long>(keySize),
                  input.begin() + static_cast<long>(keySize + valueSize));
        input = input.subspan(keySize + valueSize);
    }
    if (flags & 1) {
        MemoryStore written = store;
        kelvorn::save::writeLocalCopy(written, {}, kelvorn::save::LocalCopyWrite::Merge);
        store.sum = (flags & 2) ? *written.sum ^ 1 : *written.sum;
    }
    const auto copy = kelvorn::save::readLocalCopy(store);
    if (!copy.record) return;
    MemoryStore rewritten;
    require(kelvorn::save::writeLocalCopy(rewritten, *copy.record,
                                          kelvorn::save::LocalCopyWrite::Mirror));
    const auto again = kelvorn::save::readLocalCopy(rewritten);
    require(again.record == copy.record || copy.record->empty());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const std::span<const std::uint8_t> input(data + 1, size - 1);
    switch (data[0] % 3) {
        case 0:
            recordFile(input);
            break;
        case 1:
            importedJson(input);
            break;
        default:
            localEntries(input);
            break;
    }
    return 0;
}
