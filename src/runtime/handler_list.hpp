// An ordered list of handlers that is safe to change while it runs.
//
// Handlers are keyed by (owner, member function), so attaching the same one
// twice keeps one. Detaching during a dispatch only marks the entry dead; the
// list is compacted when the outermost dispatch ends. Handlers attached during
// a dispatch first run in the next one. Steady-state dispatch allocates nothing.
#pragma once

#include <array>
#include <cstddef>
#include <cstring>
#include <functional>
#include <utility>
#include <vector>

namespace kelvorn {

class HandlerKey {
  public:
    HandlerKey() = default;

    template <class Owner, class Method>
    static HandlerKey of(const Owner* owner, Method method) {
        static_assert(sizeof(Method) <= kMethodBytes, "member function pointer too large");
        HandlerKey key;
        key.owner_ = owner;
        std::memcpy(key.method_.data(), &method, sizeof(Method));
        return key;
    }
    // A key for a handler that is not a member function: the owner alone names it.
    static HandlerKey of(const void* owner) {
        HandlerKey key;
        key.owner_ = owner;
        return key;
    }

    const void* owner() const { return owner_; }
    friend bool operator==(const HandlerKey&, const HandlerKey&) = default;

  private:
    static constexpr std::size_t kMethodBytes = 2 * sizeof(void*);
    const void* owner_ = nullptr;
    std::array<unsigned char, kMethodBytes> method_{};
};

template <class... Args>
class HandlerList {
  public:
    HandlerList() = default;
    // A list that counts its handlers elsewhere is not copied.
    HandlerList(const HandlerList& other) : entries_(other.entries_), attached_(other.attached_) {}
    HandlerList& operator=(const HandlerList&) = delete;
    ~HandlerList() {
        if (counter_ != nullptr) *counter_ -= size();
    }

    // Keeps `*counter` raised by this list's live handlers, for an owner of
    // many lists that must know cheaply whether any of them has one. Set
    // while the list is empty; null stops the counting.
    void countLiveIn(std::size_t* counter) { counter_ = counter; }

    template <class Owner>
    void attach(Owner* owner, void (Owner::*method)(Args...)) {
        attach(HandlerKey::of(owner, method),
               [owner, method](Args... args) { (owner->*method)(args...); });
    }
    void attach(HandlerKey key, std::function<void(Args...)> fn) {
        if (has(key)) return;
        // Appending while a dispatch runs could move the handler that is
        // running, so new handlers wait in `attached_` until the list is idle.
        (busy_ > 0 ? attached_ : entries_).push_back({key, std::move(fn), true});
        if (busy_ > 0) dirty_ = true;
        if (counter_ != nullptr) ++*counter_;
    }

    template <class Owner>
    void detach(Owner* owner, void (Owner::*method)(Args...)) {
        detach(HandlerKey::of(owner, method));
    }
    void detach(HandlerKey key) {
        forEachLive([&](Entry& e) {
            if (e.key == key) kill(e);
        });
        compactIfIdle();
    }
    // Detaches every handler of that owner (any method).
    void detachOwner(const void* owner) {
        forEachLive([&](Entry& e) {
            if (e.key.owner() == owner) kill(e);
        });
        compactIfIdle();
    }

    template <class Owner>
    bool has(Owner* owner, void (Owner::*method)(Args...)) const {
        return has(HandlerKey::of(owner, method));
    }
    bool has(HandlerKey key) const {
        bool found = false;
        forEachLive([&](const Entry& e) { found = found || e.key == key; });
        return found;
    }
    bool empty() const { return size() == 0; }
    std::size_t size() const {
        std::size_t n = 0;
        forEachLive([&](const Entry&) { ++n; });
        return n;
    }

    // Runs the live handlers in the order attached.
    void dispatch(Args... args) {
        ++busy_;
        const std::size_t count = entries_.size();
        for (std::size_t i = 0; i < count; ++i) {
            if (!entries_[i].alive) continue;
            // The entry stays put: attach and compaction wait until the list is idle.
            entries_[i].fn(args...);
        }
        --busy_;
        compactIfIdle();
    }

  private:
    struct Entry {
        HandlerKey key;
        std::function<void(Args...)> fn;
        bool alive = true;
    };

    template <class Fn>
    void forEachLive(Fn fn) {
        for (Entry& e : entries_)
            if (e.alive) fn(e);
        for (Entry& e : attached_)
            if (e.alive) fn(e);
    }
    template <class Fn>
    void forEachLive(Fn fn) const {
        for (const Entry& e : entries_)
            if (e.alive) fn(e);
        for (const Entry& e : attached_)
            if (e.alive) fn(e);
    }
    void kill(Entry& e) {
        e.alive = false;
        dirty_ = true;
        if (counter_ != nullptr) --*counter_;
    }
    void compactIfIdle() {
        if (busy_ > 0 || !dirty_) return;
        std::erase_if(entries_, [](const Entry& e) { return !e.alive; });
        for (Entry& e : attached_) {
            if (e.alive) entries_.push_back(std::move(e));
        }
        attached_.clear();
        dirty_ = false;
    }

    std::vector<Entry> entries_;
    std::vector<Entry> attached_;
    int busy_ = 0;
    bool dirty_ = false;
    std::size_t* counter_ = nullptr;
};

}  // namespace kelvorn
