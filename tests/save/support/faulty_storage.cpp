/*
 * Wraps local stores so that a test can decide the result of their flushes, or refuse to open them
 * at all. openLocalStore() hands out a wrapper that sends entries straight to the inner store and
 * asks its owner for a forced outcome at each flush.
 */
#include "faulty_storage.hpp"

namespace kelvorn::testing {

// Passes entries through; a forced outcome keeps the changes from the device.
class FaultyLocalStore final : public platform::LocalStore {
  public:
    FaultyLocalStore(const FaultyStorage& owner, std::string name,
                     std::shared_ptr<platform::LocalStore> inner)
        : owner_(owner), name_(std::move(name)), inner_(std::move(inner)) {}

    std::vector<std::string> keys() const override { return inner_->keys(); }
    std::optional<platform::Bytes> get(const std::string& key) const override {
        return inner_->get(key);
    }
    void set(const std::string& key, const platform::Bytes& value) override {
        inner_->set(key, value);
    }
    void clear() override { inner_->clear(); }
    std::uint64_t storedSize() const override { return inner_->storedSize(); }
    std::optional<std::uint64_t> checksum() const override { return inner_->checksum(); }
    void setChecksum(std::uint64_t checksum) override { inner_->setChecksum(checksum); }
    platform::FlushOutcome flush() override {
        // Looked up at flush time, so a fault set or cleared after opening still counts. When
        // forced, the inner flush isn't called, though the inner store already has the entries.
        if (const auto forced = owner_.forcedFlush(name_)) return *forced;
        return inner_->flush();
    }

  private:
    // A reference, so the FaultyStorage must outlive the stores it opened.
    const FaultyStorage& owner_;
    std::string name_;
    std::shared_ptr<platform::LocalStore> inner_;
};

std::optional<platform::FlushOutcome> FaultyStorage::forcedFlush(const std::string& name) const {
    const auto found = flushOutcomes_.find(name);
    if (found == flushOutcomes_.end()) return std::nullopt;
    return found->second;
}

std::shared_ptr<platform::LocalStore> FaultyStorage::openLocalStore(const std::string& name) {
    if (unopenable_.contains(name)) return nullptr;
    auto inner = inner_.openLocalStore(name);
    if (!inner) return nullptr;
    return std::make_shared<FaultyLocalStore>(*this, name, std::move(inner));
}

std::shared_ptr<const platform::LocalStore> FaultyStorage::readLocalStore(const std::string& name) {
    // No wrapper is needed here: flush() isn't const, so it can't be called through the returned
    // pointer.
    if (unopenable_.contains(name)) return nullptr;
    return inner_.readLocalStore(name);
}

}  // namespace kelvorn::testing
