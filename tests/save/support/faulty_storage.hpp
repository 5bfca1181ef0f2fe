// A storage that passes everything to another one, except the local-store
// faults a test asks for: a store that will not open, or whose flush does
// not reach the device (reported Pending or Failed).
#pragma once

#include <map>
#include <set>
#include <string>

#include "runtime/platform/storage.hpp"

namespace kelvorn::testing {

// Faults are kept by store name and last until clearFaults(). They touch only local stores; the
// plain file calls go to the inner storage unchanged.
class FaultyStorage final : public platform::Storage {
  public:
    explicit FaultyStorage(platform::Storage& inner) : inner_(inner) {}

    // Takes effect at the next open or read-only open of that name; stores already open keep
    // working. exists() still answers as the inner storage does.
    void failLocalOpen(const std::string& name) { unopenable_.insert(name); }
    // Also reaches stores that are already open. A second call for the same name replaces the
    // first outcome, and even a forced WrittenNow skips the inner flush.
    void setLocalFlush(const std::string& name, platform::FlushOutcome outcome) {
        flushOutcomes_[name] = outcome;
    }
    void clearFaults() {
        unopenable_.clear();
        flushOutcomes_.clear();
    }

    bool exists(const std::string& name) const override { return inner_.exists(name); }
    platform::ReadResult read(const std::string& name) override { return inner_.read(name); }
    platform::StorageError write(const std::string& name, const platform::Bytes& bytes) override {
        return inner_.write(name, bytes);
    }
    platform::StorageError writeUnsynced(const std::string& name,
                                         const platform::Bytes& bytes) override {
        return inner_.writeUnsynced(name, bytes);
    }
    platform::StorageError sync(const std::string& name) override { return inner_.sync(name); }
    platform::StorageError remove(const std::string& name) override { return inner_.remove(name); }
    std::optional<double> modificationTime(const std::string& name) const override {
        return inner_.modificationTime(name);
    }
    std::optional<std::uint64_t> size(const std::string& name) const override {
        return inner_.size(name);
    }
    std::optional<std::uint64_t> freeSpace() const override { return inner_.freeSpace(); }
    std::shared_ptr<platform::LocalStore> openLocalStore(const std::string& name) override;
    std::shared_ptr<const platform::LocalStore> readLocalStore(const std::string& name) override;

  private:
    // Lets the wrapped stores call forcedFlush(), which is private.
    friend class FaultyLocalStore;
    // Nothing means that no outcome is set for the name and the flush should go through.
    std::optional<platform::FlushOutcome> forcedFlush(const std::string& name) const;

    // Not owned; it must outlive this object.
    platform::Storage& inner_;
    std::set<std::string> unopenable_;
    std::map<std::string, platform::FlushOutcome> flushOutcomes_;
};

}  // namespace kelvorn::testing
