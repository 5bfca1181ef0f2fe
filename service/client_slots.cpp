/*
 * Counts the slots each client holds in a map under one mutex.
 */
#include "service/client_slots.hpp"

namespace kelvorn::service {

bool ClientSlots::take(const std::string& client) {
    const std::lock_guard lock(mutex_);
    // A new client starts at 0, and as the limit is at least 1, a refusal never leaves an entry at
    // zero.
    int& held = held_[client];
    if (held >= perClient_) return false;
    ++held;
    return true;
}

void ClientSlots::give(const std::string& client) {
    const std::lock_guard lock(mutex_);
    const auto found = held_.find(client);
    if (found == held_.end()) return;
    // Clients that left take no room.
    if (--found->second == 0) held_.erase(found);
}

}  // namespace kelvorn::service
