// How many connections each client address holds open at once. Every open
// connection takes a worker, so without a bound one client, slow on purpose
// or not, could take them all and leave nobody else an answer.
#pragma once

#include <mutex>
#include <string>
#include <unordered_map>

namespace kelvorn::service {

class ClientSlots {
  public:
    explicit ClientSlots(int perClient) : perClient_(perClient < 1 ? 1 : perClient) {}

    // Takes a slot for `client`; false when it holds all of its share.
    bool take(const std::string& client);
    void give(const std::string& client);

  private:
    const int perClient_;
    std::mutex mutex_;
    std::unordered_map<std::string, int> held_;
};

// A slot taken on construction, if one is free, and given back on
// destruction.
class ClientSlot {
  public:
    ClientSlot(ClientSlots& slots, std::string client)
        : slots_(slots), client_(std::move(client)), taken_(slots.take(client_)) {}
    ~ClientSlot() {
        if (taken_) slots_.give(client_);
    }
    ClientSlot(const ClientSlot&) = delete;
    ClientSlot& operator=(const ClientSlot&) = delete;

    explicit operator bool() const { return taken_; }

  private:
    ClientSlots& slots_;
    const std::string client_;
    const bool taken_;
};

}  // namespace kelvorn::service
