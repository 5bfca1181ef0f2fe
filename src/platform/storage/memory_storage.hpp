// The app's private storage held in memory, for long soaks and benchmarks
// that must measure the game and not the disk, and for tests.
//
// It keeps the directory storage's contract: files are written and read
// whole; a local key-value store of name N is also the file N as far as
// exists, size, modification time and removal go; a local store's entries
// reach storage only at flush(), so a store opened again after every holder
// let go of it sees what was last flushed and nothing after. Modification
// times come from the platform clock, so a run on a virtual clock is the
// same every time. Nothing survives the object.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "runtime/platform/clock.hpp"
#include "runtime/platform/storage.hpp"

namespace kelvorn::platform {

class MemoryStorage final : public Storage {
  public:
    static constexpr std::uint64_t kDefaultCapacity = 256ull * 1024 * 1024;

    // `clock` must outlive the storage and its local stores. Writes that would hold more than
    // `capacity` bytes in all fail as a full device would.
    explicit MemoryStorage(const Clock& clock, std::uint64_t capacity = kDefaultCapacity);
    ~MemoryStorage() override;
    MemoryStorage(const MemoryStorage&) = delete;
    MemoryStorage& operator=(const MemoryStorage&) = delete;

    bool exists(const std::string& name) const override;
    ReadResult read(const std::string& name) override;
    StorageError write(const std::string& name, const Bytes& bytes) override;
    StorageError sync(const std::string& name) override;
    StorageError remove(const std::string& name) override;
    std::optional<double> modificationTime(const std::string& name) const override;
    std::optional<std::uint64_t> size(const std::string& name) const override;
    std::optional<std::uint64_t> freeSpace() const override;
    // One open store per name: a second open returns the same store while
    // the first is still in use.
    std::shared_ptr<LocalStore> openLocalStore(const std::string& name) override;
    std::shared_ptr<const LocalStore> readLocalStore(const std::string& name) override;

    // For tests that build older storage: moves a file's (or a local
    // store's) modification time. False when there is no such item.
    bool setModificationTime(const std::string& name, double secondsSince1970);

    struct Committed;
    // Wall-clock seconds from the platform clock, with its sub-second part.
    struct Time {
        const Clock* clock;
        double epoch;  // the clock's wall time at its zero
        double operator()() const;
    };

  private:
    double now() const;
    std::uint64_t heldBytes() const;

    const std::uint64_t capacity_;
    const Time time_;
    struct File {
        Bytes bytes;
        double modified = 0;
    };
    std::map<std::string, File> files_;
    std::uint64_t fileBytes_ = 0;
    // The flushed content of each local store, shared with the open store
    // objects so that a store outliving this object still works on its own.
    std::map<std::string, std::shared_ptr<Committed>> stores_;
    std::map<std::string, std::weak_ptr<LocalStore>> open_;
};

}  // namespace kelvorn::platform
