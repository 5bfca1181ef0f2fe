/*
 * Registers each timer with its scheduler for life and, once a tick, fires the due ones in order
 * of deadline. A timer must not outlive its scheduler, whose list its destructor edits.
 */
#include "runtime/timer.hpp"

#include <algorithm>

namespace kelvorn {

Timer::Timer(TimerScheduler& scheduler, double delayMs, int repeatCount)
    : scheduler_(scheduler), delayMs_(delayMs), repeatCount_(repeatCount) {
    scheduler_.timers_.push_back(this);
}

Timer::~Timer() {
    std::erase(scheduler_.timers_, this);
}

void Timer::start() {
    if (running_) return;
    running_ = true;
    deadline_ = scheduler_.nowMs() + delayMs_;
}

void Timer::stop() {
    running_ = false;
}

void Timer::reset() {
    running_ = false;
    count_ = 0;
}

void Timer::fire(double nowMs) {
    ++count_;
    const bool finished = repeatCount_ > 0 && count_ >= repeatCount_;
    if (finished) {
        running_ = false;
    } else {
        // Stepping from the old deadline keeps the rate steady: with delay 100 and deadline 1000,
        // firing at 1030 gives 1100. Firing at 1250 finds 1100 already past, so the next is 1350.
        deadline_ += delayMs_;
        if (deadline_ <= nowMs) deadline_ = nowMs + delayMs_;
    }
    onTimer_.dispatch();
    if (finished && !running_) onComplete_.dispatch();
}

void TimerScheduler::fireDue(std::uint64_t tick) {
    const double now = nowMs();
    // Handlers may create, stop or destroy timers, so search afresh each time.
    while (true) {
        Timer* next = nullptr;
        for (Timer* t : timers_) {
            if (!t->running_ || t->deadline_ > now || t->firedInTick_ == tick) continue;
            if (next == nullptr || t->deadline_ < next->deadline_) next = t;
        }
        if (next == nullptr) return;
        // Marked before the handlers run, so a timer with no delay cannot keep this loop going.
        next->firedInTick_ = tick;
        next->fire(now);
    }
}

}  // namespace kelvorn
