/*
 * Calls a function once per frame through one-shot GLib timeouts: each tick moves the deadline on
 * by one period, runs the callback, then arms the next timeout. The pending timeout's id, 0 when
 * there is none, keeps two from running at once.
 */
#include "platform/desktop/frame_ticker.hpp"

#include <algorithm>

namespace kelvorn::desktop {

FrameTicker::FrameTicker(std::function<void()> onFrame) : onFrame_(std::move(onFrame)) {}

FrameTicker::~FrameTicker() {
    if (source_ != 0) g_source_remove(source_);
}

void FrameTicker::start() {
    if (source_ != 0 || fps_ <= 0) return;
    nextDeadline_ = g_get_monotonic_time();
    schedule();
}

void FrameTicker::setFrameRate(double fps) {
    fps = std::max(0.0, fps);
    if (fps == fps_ && (source_ != 0 || fps == 0)) return;
    fps_ = fps;
    if (source_ != 0) {
        g_source_remove(source_);
        source_ = 0;
    }
    if (fps_ > 0) start();
}

void FrameTicker::schedule() {
    const gint64 wait = std::max<gint64>(0, nextDeadline_ - g_get_monotonic_time());
    // Rounds up to whole milliseconds so that a tick does not come before its deadline: 41,666
    // microseconds become 42 ms.
    source_ = g_timeout_add_full(G_PRIORITY_DEFAULT, static_cast<guint>((wait + 999) / 1000),
                                 &FrameTicker::fire, this, nullptr);
}

gboolean FrameTicker::fire(gpointer self) {
    auto* t = static_cast<FrameTicker*>(self);
    t->source_ = 0;
    const gint64 now = g_get_monotonic_time();
    t->recent_.push_back(now);
    while (!t->recent_.empty() && now - t->recent_.front() > 1'000'000) t->recent_.pop_front();
    const gint64 period = static_cast<gint64>(1'000'000 / t->fps_);
    t->nextDeadline_ += period;
    // After a long stall (a suspended laptop) start afresh instead of catching up.
    if (now - t->nextDeadline_ > 4 * period) t->nextDeadline_ = now + period;
    t->onFrame_();
    // The callback may have set a new rate, which arms a timeout itself or, at 0, leaves none.
    if (t->source_ == 0 && t->fps_ > 0) t->schedule();
    return G_SOURCE_REMOVE;
}

double FrameTicker::measuredFrameRate() const {
    return static_cast<double>(recent_.size());
}

}  // namespace kelvorn::desktop
