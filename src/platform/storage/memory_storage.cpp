#include "platform/storage/memory_storage.hpp"

#include <algorithm>

namespace kelvorn::platform {

namespace {

// The same names the directory storage takes: one plain file name.
bool validName(const std::string& name) {
    return !name.empty() && name != "." && name != ".." &&
           name.find_first_of(std::string("/\0", 2)) == std::string::npos;
}

std::uint64_t sizeOf(const std::map<std::string, Bytes>& entries) {
    std::uint64_t bytes = 0;
    for (const auto& [key, value] : entries) bytes += key.size() + value.size();
    return bytes;
}

}  // namespace

// What a local store last flushed, and when.
struct MemoryStorage::Committed {
    std::map<std::string, Bytes> entries;
    std::uint64_t bytes = 0;  // of the entries' keys and values
    std::optional<std::uint64_t> checksum;
    double modified = 0;
};

namespace {

// Entries are worked on in memory and reach the committed copy at flush(),
// as the SQLite store's reach its file.
class MemoryLocalStore final : public LocalStore {
  public:
    using Committed = MemoryStorage::Committed;

    MemoryLocalStore(std::shared_ptr<Committed> committed, MemoryStorage::Time now, bool readOnly)
        : committed_(std::move(committed)),
          now_(std::move(now)),
          readOnly_(readOnly),
          entries_(committed_->entries),
          checksum_(committed_->checksum),
          storedSize_(sizeOf(entries_)) {}

    std::vector<std::string> keys() const override {
        std::vector<std::string> names;
        names.reserve(entries_.size());
        for (const auto& entry : entries_) names.push_back(entry.first);
        return names;
    }
    std::optional<Bytes> get(const std::string& key) const override {
        const auto found = entries_.find(key);
        if (found == entries_.end()) return std::nullopt;
        return found->second;
    }
    void set(const std::string& key, const Bytes& value) override {
        const auto [position, inserted] = entries_.try_emplace(key);
        if (!inserted) {
            if (position->second == value) return;
            storedSize_ -= key.size() + position->second.size();
        }
        position->second = value;
        storedSize_ += key.size() + value.size();
        changed_ = true;
    }
    void clear() override {
        entries_.clear();
        checksum_.reset();
        storedSize_ = 0;
        changed_ = true;
    }
    std::uint64_t storedSize() const override { return storedSize_; }
    std::optional<std::uint64_t> checksum() const override { return checksum_; }
    void setChecksum(std::uint64_t checksum) override {
        if (checksum_ == checksum) return;
        checksum_ = checksum;
        changed_ = true;
    }
    FlushOutcome flush() override {
        if (!changed_) return FlushOutcome::WrittenNow;
        if (readOnly_) return FlushOutcome::Failed;
        committed_->entries = entries_;
        committed_->bytes = storedSize_;
        committed_->checksum = checksum_;
        committed_->modified = now_();
        changed_ = false;
        return FlushOutcome::WrittenNow;
    }

  private:
    std::shared_ptr<Committed> committed_;
    MemoryStorage::Time now_;
    bool readOnly_;
    std::map<std::string, Bytes> entries_;
    std::optional<std::uint64_t> checksum_;
    std::uint64_t storedSize_;
    bool changed_ = false;
};

}  // namespace

MemoryStorage::MemoryStorage(const Clock& clock, std::uint64_t capacity)
    : capacity_(capacity),
      time_{&clock, static_cast<double>(clock.unixSeconds()) - clock.nowMs() / 1000.0} {}

MemoryStorage::~MemoryStorage() = default;

double MemoryStorage::Time::operator()() const {
    return epoch + clock->nowMs() / 1000.0;
}

double MemoryStorage::now() const {
    return time_();
}

std::uint64_t MemoryStorage::heldBytes() const {
    // Files are counted as they change; a store's count changes at its flush.
    std::uint64_t bytes = fileBytes_;
    for (const auto& [name, store] : stores_) bytes += store->bytes;
    return bytes;
}

bool MemoryStorage::exists(const std::string& name) const {
    return files_.contains(name) || stores_.contains(name);
}

ReadResult MemoryStorage::read(const std::string& name) {
    if (!validName(name)) return {StorageError::Other, {}};
    const auto found = files_.find(name);
    if (found != files_.end()) return {StorageError::None, found->second.bytes};
    // A local store is a database, not a file of the app's own bytes.
    return {stores_.contains(name) ? StorageError::Other : StorageError::NotFound, {}};
}

StorageError MemoryStorage::write(const std::string& name, const Bytes& bytes) {
    if (!validName(name)) return StorageError::Other;
    const auto found = files_.find(name);
    const std::uint64_t replaced = found == files_.end() ? 0 : found->second.bytes.size();
    if (heldBytes() - replaced + bytes.size() > capacity_) return StorageError::NoSpace;
    // A file over a local store replaces it, as a rename over its database would.
    stores_.erase(name);
    File& file = found != files_.end() ? found->second : files_[name];
    // Assigning into the old buffer keeps a rewrite of the same size free of allocation.
    file.bytes.assign(bytes.begin(), bytes.end());
    file.modified = now();
    fileBytes_ = fileBytes_ - replaced + bytes.size();
    return StorageError::None;
}

StorageError MemoryStorage::sync(const std::string& name) {
    if (!validName(name)) return StorageError::Other;
    return exists(name) ? StorageError::None : StorageError::NotFound;
}

StorageError MemoryStorage::remove(const std::string& name) {
    if (!validName(name)) return StorageError::Other;
    // An open store keeps working on what it had, as on an unlinked database.
    if (const auto file = files_.find(name); file != files_.end()) {
        fileBytes_ -= file->second.bytes.size();
        files_.erase(file);
        return StorageError::None;
    }
    return stores_.erase(name) == 0 ? StorageError::NotFound : StorageError::None;
}

std::optional<double> MemoryStorage::modificationTime(const std::string& name) const {
    if (const auto file = files_.find(name); file != files_.end()) return file->second.modified;
    if (const auto store = stores_.find(name); store != stores_.end())
        return store->second->modified;
    return std::nullopt;
}

std::optional<std::uint64_t> MemoryStorage::size(const std::string& name) const {
    if (const auto file = files_.find(name); file != files_.end()) return file->second.bytes.size();
    if (const auto store = stores_.find(name); store != stores_.end()) return store->second->bytes;
    return std::nullopt;
}

std::optional<std::uint64_t> MemoryStorage::freeSpace() const {
    return capacity_ - std::min(capacity_, heldBytes());
}

bool MemoryStorage::setModificationTime(const std::string& name, double secondsSince1970) {
    if (const auto file = files_.find(name); file != files_.end()) {
        file->second.modified = secondsSince1970;
        return true;
    }
    if (const auto store = stores_.find(name); store != stores_.end()) {
        store->second->modified = secondsSince1970;
        return true;
    }
    return false;
}

std::shared_ptr<LocalStore> MemoryStorage::openLocalStore(const std::string& name) {
    if (!validName(name)) return nullptr;
    if (auto open = open_[name].lock()) {
        // Still the store of that name unless a file or a removal took its place.
        if (stores_.contains(name)) return open;
    }
    // Opening creates the store, as SQLite creates its database file.
    if (const auto file = files_.find(name); file != files_.end()) {
        fileBytes_ -= file->second.bytes.size();
        files_.erase(file);
    }
    auto& committed = stores_[name];
    if (!committed) {
        committed = std::make_shared<Committed>();
        committed->modified = now();
    }
    auto store = std::make_shared<MemoryLocalStore>(committed, time_, false);
    open_[name] = store;
    return store;
}

std::shared_ptr<const LocalStore> MemoryStorage::readLocalStore(const std::string& name) {
    const auto found = stores_.find(name);
    if (found == stores_.end()) return nullptr;
    return std::make_shared<MemoryLocalStore>(found->second, time_, true);
}

}  // namespace kelvorn::platform
