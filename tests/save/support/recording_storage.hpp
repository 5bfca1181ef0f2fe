// The storage interface as the save store uses it, passing every call on
// and marking each promise it makes: a write or a sync that reported
// success promises that the file keeps those bytes through a power cut.
#pragma once

#include "call_recorder.hpp"
#include "runtime/platform/storage.hpp"

namespace kelvorn::testing::crash {

class RecordingStorage final : public platform::Storage {
  public:
    RecordingStorage(platform::Storage& inner, CallRecorder& recorder)
        : inner_(inner), recorder_(recorder) {}

    bool exists(const std::string& name) const override { return inner_.exists(name); }
    platform::ReadResult read(const std::string& name) override { return inner_.read(name); }
    platform::StorageError write(const std::string& name, const platform::Bytes& bytes) override;
    platform::StorageError writeUnsynced(const std::string& name,
                                         const platform::Bytes& bytes) override {
        return inner_.writeUnsynced(name, bytes);
    }
    platform::StorageError sync(const std::string& name) override;
    platform::StorageError remove(const std::string& name) override { return inner_.remove(name); }
    std::optional<double> modificationTime(const std::string& name) const override {
        return inner_.modificationTime(name);
    }
    std::optional<std::uint64_t> size(const std::string& name) const override {
        return inner_.size(name);
    }
    std::optional<std::uint64_t> freeSpace() const override { return inner_.freeSpace(); }
    std::shared_ptr<platform::LocalStore> openLocalStore(const std::string& name) override {
        return inner_.openLocalStore(name);
    }
    std::shared_ptr<const platform::LocalStore> readLocalStore(const std::string& name) override {
        return inner_.readLocalStore(name);
    }

  private:
    platform::Storage& inner_;
    CallRecorder& recorder_;
};

}  // namespace kelvorn::testing::crash
