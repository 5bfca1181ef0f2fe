/*
 * Simulates files whose live and durable states are kept apart, so that a run can be stopped after
 * a chosen step and restarted from what is left. File changes alter names_ and inodes_, which
 * reads use, and queue up in unsynced_ until syncDirectory() copies names_ to durableNames_ and
 * empties the queue. Each such change asks step() first and touches nothing if refused. Local
 * stores bypass the queue: flush() puts a full copy into localFiles_ in one step. reboot() builds
 * a second device from the durable names, a leading part of the queue and the inodes, leaving this
 * one unchanged.
 */
#include "device_model.hpp"

namespace kelvorn::testing {

using platform::Bytes;
using platform::StorageError;

// The app's view of a local store: entries in memory, committed at flush.
class ModelLocalStore final : public platform::LocalStore {
  public:
    // Starts from a copy of the committed entries, so two stores open on one name don't see each
    // other's changes and the later flush wins. Indexing localFiles_ creates a missing entry. The
    // device is held by reference and must outlive the store.
    ModelLocalStore(DeviceModel& device, std::string name)
        : device_(device),
          name_(std::move(name)),
          entries_(device.localFiles_[name_].entries),
          checksum_(device.localFiles_[name_].checksum) {}

    std::vector<std::string> keys() const override {
        std::vector<std::string> names;
        for (const auto& entry : entries_) names.push_back(entry.first);
        return names;
    }
    std::optional<Bytes> get(const std::string& key) const override {
        const auto found = entries_.find(key);
        if (found == entries_.end()) return std::nullopt;
        return found->second;
    }
    void set(const std::string& key, const Bytes& value) override {
        const auto found = entries_.find(key);
        // Setting an equal value leaves changed_ alone, so a flush after it costs no step.
        if (found != entries_.end() && found->second == value) return;
        entries_[key] = value;
        changed_ = true;
    }
    void clear() override {
        entries_.clear();
        checksum_.reset();
        changed_ = true;
    }
    std::optional<std::uint64_t> checksum() const override { return checksum_; }
    void setChecksum(std::uint64_t checksum) override {
        if (checksum_ == checksum) return;
        checksum_ = checksum;
        changed_ = true;
    }
    std::uint64_t storedSize() const override {
        std::uint64_t size = 0;
        for (const auto& [key, value] : entries_) size += key.size() + value.size();
        return size;
    }
    platform::FlushOutcome flush() override {
        // With nothing to commit, this reports success without a step, even once the power is
        // gone.
        if (!changed_) return platform::FlushOutcome::WrittenNow;
        // A refused step leaves changed_ set and the committed file as it was. Once granted,
        // entries, checksum and time all change within that single step, so no cut falls between
        // them.
        if (!device_.step()) return platform::FlushOutcome::Failed;
        auto& file = device_.localFiles_[name_];
        file.entries = entries_;
        file.checksum = checksum_;
        file.modified = device_.time_;
        changed_ = false;
        return platform::FlushOutcome::WrittenNow;
    }

  private:
    DeviceModel& device_;
    std::string name_;
    std::map<std::string, Bytes> entries_;
    std::optional<std::uint64_t> checksum_;
    bool changed_ = false;
};

bool DeviceModel::step() {
    // A negative cutAt_ means no cut. After cutAt(2), the calls that find steps_ at 0 and 1 pass,
    // and the third finds 2 and is refused, as are those after it.
    if (cutAt_ >= 0 && steps_ >= cutAt_) return false;
    ++steps_;
    time_ += 0.001;
    return true;
}

// Serves both the live directory and the replay in reboot(), so both follow the same rules.
void DeviceModel::apply(Names& names, const DirectoryChange& change) {
    switch (change.kind) {
        case DirectoryChange::Create:
            names[change.name] = change.inode;
            break;
        case DirectoryChange::Rename:
            // The file is looked up by its old name, not taken from change.inode. A name already
            // at the target is overwritten, and a missing source changes nothing.
            if (const auto found = names.find(change.name); found != names.end()) {
                names[change.to] = found->second;
                names.erase(change.name);
            }
            break;
        case DirectoryChange::Unlink:
            names.erase(change.name);
            break;
    }
}

bool DeviceModel::exists(const std::string& name) const {
    return names_.contains(name) || localFiles_.contains(name);
}

platform::ReadResult DeviceModel::read(const std::string& name) {
    // Reading is no step, but it fails as soon as the permitted steps are used up, even if no
    // change has been refused yet.
    if (cutAt_ >= 0 && steps_ >= cutAt_) return {StorageError::Io, {}};
    const auto found = names_.find(name);
    if (found == names_.end()) return {StorageError::NotFound, {}};
    return {StorageError::None, inodes_.at(found->second).content};
}

// Takes four steps when synced (create, sync content, rename, sync directory) and two when not.
// With cutAt(2), a synced write stops before the rename: the old file keeps its name and bytes,
// and the temporary one may or may not be there after a reboot. With cutAt(3) the rename is live
// but still queued, so Io is returned although the new content may survive.
StorageError DeviceModel::replace(const std::string& name, const Bytes& bytes, bool synced) {
    const std::string temporary = name + ".tmp";
    // Creating the temporary file and writing its content.
    if (!step()) return StorageError::Io;
    // Each write gets a fresh inode and old ones stay in inodes_, because durableNames_ may still
    // lead to them when reboot() looks them up.
    const int inode = nextInode_++;
    inodes_[inode] = Inode{bytes, {}, false, time_};
    const DirectoryChange create{DirectoryChange::Create, temporary, {}, inode};
    apply(names_, create);
    unsynced_.push_back(create);
    if (synced) {
        if (!step()) return StorageError::Io;
        inodes_[inode].durable = bytes;
        inodes_[inode].synced = true;
    }
    if (!step()) return StorageError::Io;
    const DirectoryChange rename{DirectoryChange::Rename, temporary, name, inode};
    apply(names_, rename);
    unsynced_.push_back(rename);
    if (synced && !syncDirectory()) return StorageError::Io;
    return StorageError::None;
}

StorageError DeviceModel::write(const std::string& name, const Bytes& bytes) {
    return replace(name, bytes, true);
}

StorageError DeviceModel::writeUnsynced(const std::string& name, const Bytes& bytes) {
    return replace(name, bytes, false);
}

// Commits the queued changes of all files, not just the caller's. It says nothing about content: a
// file from writeUnsynced() can so get a durable name while its bytes may still come back garbled.
bool DeviceModel::syncDirectory() {
    if (!step()) return false;
    durableNames_ = names_;
    unsynced_.clear();
    return true;
}

StorageError DeviceModel::sync(const std::string& name) {
    const auto found = names_.find(name);
    if (found == names_.end()) return StorageError::NotFound;
    // Content and directory are separate steps. If only the first happens, the bytes are durable
    // but a newly created name may still vanish.
    if (!step()) return StorageError::Io;
    auto& inode = inodes_.at(found->second);
    inode.durable = inode.content;
    inode.synced = true;
    return syncDirectory() ? StorageError::None : StorageError::Io;
}

StorageError DeviceModel::remove(const std::string& name) {
    // Checked before the step, so removing a missing file uses none up.
    if (!names_.contains(name)) return StorageError::NotFound;
    if (!step()) return StorageError::Io;
    const DirectoryChange unlink{DirectoryChange::Unlink, name, {}, 0};
    apply(names_, unlink);
    unsynced_.push_back(unlink);
    // Io here means that the file is gone from the live directory but may reappear after a reboot.
    return syncDirectory() ? StorageError::None : StorageError::Io;
}

std::optional<double> DeviceModel::modificationTime(const std::string& name) const {
    if (const auto found = names_.find(name); found != names_.end()) {
        return inodes_.at(found->second).modified;
    }
    if (const auto found = localFiles_.find(name); found != localFiles_.end()) {
        return found->second.modified;
    }
    return std::nullopt;
}

std::optional<std::uint64_t> DeviceModel::size(const std::string& name) const {
    const auto found = names_.find(name);
    if (found == names_.end()) return std::nullopt;
    return inodes_.at(found->second).content.size();
}

std::shared_ptr<platform::LocalStore> DeviceModel::openLocalStore(const std::string& name) {
    // Creating the empty local file takes no step, so it also works after a cut.
    if (!localFiles_.contains(name)) localFiles_[name].modified = time_;
    return std::make_shared<ModelLocalStore>(*this, name);
}

std::shared_ptr<const platform::LocalStore> DeviceModel::readLocalStore(const std::string& name) {
    // This check has to come before the store is built, as its constructor would create the
    // missing entry.
    if (!localFiles_.contains(name)) return nullptr;
    return std::make_shared<ModelLocalStore>(*this, name);
}

std::unique_ptr<DeviceModel> DeviceModel::reboot(std::mt19937& random) const {
    auto after = std::make_unique<DeviceModel>();
    Names names = durableNames_;
    // Both ends are included: with a queued create of x.tmp and rename to x, 0 keeps neither, 1
    // leaves x.tmp beside the old x, and 2 gives the new x.
    const auto survivors = std::uniform_int_distribution<std::size_t>(0, unsynced_.size())(random);
    for (std::size_t index = 0; index < survivors; ++index) apply(names, unsynced_[index]);

    for (const auto& [name, number] : names) {
        const auto& inode = inodes_.at(number);
        Bytes content = inode.durable;
        if (!inode.synced || inode.content != inode.durable) {
            switch (std::uniform_int_distribution<int>(0, 3)(random)) {
                case 0:  // it all reached the device
                    content = inode.content;
                    break;
                case 1:  // the blocks never came: an empty file
                    content.clear();
                    break;
                case 2: {  // cut off
                    // Ten bytes shrink to between 0 and 9, so content that isn't empty loses at
                    // least its last byte.
                    content = inode.content;
                    content.resize(std::uniform_int_distribution<std::size_t>(
                        0, content.empty() ? 0 : content.size() - 1)(random));
                    break;
                }
                default: {  // garbled: whatever the blocks held before
                    content.resize(inode.content.size());
                    for (auto& byte : content) {
                        byte = static_cast<std::uint8_t>(
                            std::uniform_int_distribution<int>(0, 255)(random));
                    }
                    break;
                }
            }
        }
        // What came back counts as durable, so another reboot without changes returns the same
        // bytes. Inodes that no surviving name reaches are left behind.
        after->inodes_[number] = Inode{content, content, true, inode.modified};
        after->names_[name] = number;
    }
    after->durableNames_ = after->names_;
    // Numbering goes on from the old device, so a new file can't take the number of an inode
    // carried over.
    after->nextInode_ = nextInode_;
    // Only flushed entries are here; unflushed ones live in the store objects of the old device.
    // The new device has no cut set and counts its steps from 0.
    after->localFiles_ = localFiles_;
    after->time_ = time_ + 10.0;
    return after;
}

}  // namespace kelvorn::testing
