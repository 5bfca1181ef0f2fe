/*
 * Drives libcurl transfers from plain poll(2) calls. The hooks set in the constructor keep the map
 * of sockets to watch and the moment the next timer is due. pollWaiting() builds its poll set from
 * that map, hands readiness back through onSocket(), then fires the timer if its moment has come.
 */
#include "platform/headless/polled_web_requests.hpp"

#include <poll.h>

#include <algorithm>
#include <vector>

namespace kelvorn::headless {

using platform::CurlWebRequests;

PolledWebRequests::PolledWebRequests() {
    requests_.setLoopHooks({[this](int fd, int events) {
                                if (events == 0) {
                                    sockets_.erase(fd);
                                } else {
                                    sockets_[fd] = events;
                                }
                            },
                            [this] { timeoutChanged(); }});
}

void PolledWebRequests::timeoutChanged() {
    const int ms = requests_.timeoutMs();
    // A negative timeout means no timer; the largest time point keeps the check in pollWaiting()
    // from coming true.
    timeoutDue_ = ms < 0 ? std::chrono::steady_clock::time_point::max()
                         : std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
}

void PolledWebRequests::pollWaiting(std::chrono::milliseconds most) {
    if (!requests_.busy()) return;
    // This is a copy of the map, so a hook that edits sockets_ during onSocket() does not disturb
    // the loop over it.
    std::vector<pollfd> fds;
    for (const auto& [fd, events] : sockets_) {
        short wanted = 0;
        if ((events & CurlWebRequests::kRead) != 0) wanted |= POLLIN;
        if ((events & CurlWebRequests::kWrite) != 0) wanted |= POLLOUT;
        fds.push_back({fd, wanted, 0});
    }
    const int due = requests_.timeoutMs();
    // The shorter limit wins: a timer of 50 ms with `most` at 16 waits 16 ms; with no timer `most`
    // stands alone. poll() passes 0 and so returns at once.
    const int wait = static_cast<int>(due < 0 ? most.count() : std::min<long>(due, most.count()));
    if (wait > 0 && fds.empty()) {
        // Nothing to watch, only libcurl's timer to wait for.
        ::poll(nullptr, 0, wait);
    } else if (!fds.empty() && ::poll(fds.data(), fds.size(), wait) > 0) {
        for (const pollfd& p : fds) {
            int events = 0;
            if ((p.revents & POLLIN) != 0) events |= CurlWebRequests::kRead;
            if ((p.revents & POLLOUT) != 0) events |= CurlWebRequests::kWrite;
            if ((p.revents & (POLLERR | POLLHUP | POLLNVAL)) != 0)
                events |= CurlWebRequests::kFailed;
            if (events != 0) requests_.onSocket(p.fd, events);
        }
    }
    if (std::chrono::steady_clock::now() >= timeoutDue_) {
        // Cleared before the call, because onTimeout() may set a new moment through the hook and
        // clearing afterwards would lose it.
        timeoutDue_ = std::chrono::steady_clock::time_point::max();
        requests_.onTimeout();
    }
}

}  // namespace kelvorn::headless
