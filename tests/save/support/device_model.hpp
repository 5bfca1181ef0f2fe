// A storage device that can lose power.
//
// It models what a journaling file system promises and no more: a file's
// content survives a power cut only once the file was synced, and changes
// to the directory (creating, renaming, deleting) only once the directory
// was synced; of the changes not yet synced, the ones that survive are an
// unknown leading part, and a file whose content was not synced may come
// back whole, empty, cut off or garbled. A local store commits atomically:
// after a cut it holds the entries of its last completed flush.
//
// Every change to the device is one step. cutAt(k) lets exactly k steps
// happen; every later step fails without effect, as after the power went.
#pragma once

#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "runtime/platform/storage.hpp"

namespace kelvorn::testing {

class DeviceModel final : public platform::Storage {
  public:
    void cutAt(long steps) { cutAt_ = steps; }
    long steps() const { return steps_; }

    // The device after the power comes back: durable state, plus a random
    // share of what was not yet synced.
    std::unique_ptr<DeviceModel> reboot(std::mt19937& random) const;

    bool exists(const std::string& name) const override;
    platform::ReadResult read(const std::string& name) override;
    platform::StorageError write(const std::string& name, const platform::Bytes& bytes) override;
    platform::StorageError writeUnsynced(const std::string& name,
                                         const platform::Bytes& bytes) override;
    platform::StorageError sync(const std::string& name) override;
    platform::StorageError remove(const std::string& name) override;
    std::optional<double> modificationTime(const std::string& name) const override;
    std::optional<std::uint64_t> size(const std::string& name) const override;
    std::optional<std::uint64_t> freeSpace() const override { return 1u << 30; }
    std::shared_ptr<platform::LocalStore> openLocalStore(const std::string& name) override;
    std::shared_ptr<const platform::LocalStore> readLocalStore(const std::string& name) override;

  private:
    friend class ModelLocalStore;

    struct Inode {
        platform::Bytes content;  // as the app sees it
        platform::Bytes durable;  // as it was when last synced
        bool synced = false;
        double modified = 0.0;
    };
    struct DirectoryChange {
        enum Kind { Create, Rename, Unlink } kind;
        std::string name;
        std::string to;  // for a rename
        int inode = 0;
    };
    struct LocalFile {
        std::map<std::string, platform::Bytes> entries;  // committed
        std::optional<std::uint64_t> checksum;
        double modified = 0.0;
    };
    using Names = std::map<std::string, int>;

    // One change to the device; false once the power is gone.
    bool step();
    platform::StorageError replace(const std::string& name, const platform::Bytes& bytes,
                                   bool synced);
    bool syncDirectory();
    static void apply(Names& names, const DirectoryChange& change);

    Names names_;         // the directory as the app sees it
    Names durableNames_;  // the directory as last synced
    std::vector<DirectoryChange> unsynced_;
    std::map<int, Inode> inodes_;
    int nextInode_ = 1;
    std::map<std::string, LocalFile> localFiles_;
    long steps_ = 0;
    long cutAt_ = -1;
    double time_ = 1000.0;
};

}  // namespace kelvorn::testing
