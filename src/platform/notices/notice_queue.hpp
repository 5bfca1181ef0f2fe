// Notices that a platform delivers on the game thread between frames.
#pragma once

#include <deque>
#include <functional>

namespace kelvorn::platform {

class NoticeQueue {
  public:
    void post(std::function<void()> notice) { notices_.push_back(std::move(notice)); }
    // Runs what was posted before this call; notices posted meanwhile wait.
    void deliver();
    bool empty() const { return notices_.empty(); }

  private:
    std::deque<std::function<void()>> notices_;
};

}  // namespace kelvorn::platform
