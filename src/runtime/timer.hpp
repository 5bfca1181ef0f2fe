// Timers on the platform clock, fired by the stage at the start of a tick.
//
// A timer changes its own state (count, running) before it notifies, so a
// handler may stop, reset or restart it. Each timer fires at most once per
// tick; a late repeating timer does not fire in bursts to catch up.
#pragma once

#include <cstdint>
#include <vector>

#include "runtime/handler_list.hpp"
#include "runtime/platform/clock.hpp"

namespace kelvorn {

class TimerScheduler;

class Timer {
  public:
    // `repeatCount` 0 repeats until stopped.
    Timer(TimerScheduler& scheduler, double delayMs, int repeatCount = 0);
    ~Timer();
    Timer(const Timer&) = delete;
    Timer& operator=(const Timer&) = delete;

    void start();
    void stop();
    // Stops and sets the count back to 0.
    void reset();
    bool running() const { return running_; }
    int currentCount() const { return count_; }
    double delay() const { return delayMs_; }
    void setDelay(double delayMs) { delayMs_ = delayMs; }
    int repeatCount() const { return repeatCount_; }

    HandlerList<>& onTimer() { return onTimer_; }
    HandlerList<>& onComplete() { return onComplete_; }

  private:
    friend class TimerScheduler;
    void fire(double nowMs);

    TimerScheduler& scheduler_;
    double delayMs_;
    int repeatCount_;
    int count_ = 0;
    bool running_ = false;
    double deadline_ = 0;
    std::uint64_t firedInTick_ = 0;
    HandlerList<> onTimer_;
    HandlerList<> onComplete_;
};

class TimerScheduler {
  public:
    explicit TimerScheduler(const platform::Clock& clock) : clock_(clock) { timers_.reserve(32); }
    double nowMs() const { return clock_.nowMs(); }
    // Fires every running timer whose time has come, earliest first.
    void fireDue(std::uint64_t tick);

  private:
    friend class Timer;
    const platform::Clock& clock_;
    std::vector<Timer*> timers_;
};

}  // namespace kelvorn
