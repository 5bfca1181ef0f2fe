// Display frames from the GLib main loop, on deadlines of a monotonic clock:
// the next deadline is the previous one plus 1000/fps ms, so a repeating
// timeout's rounding does not slow the game down. One thread, no busy loop;
// a frame rate of 0 stops the ticks.
#pragma once

#include <glib.h>

#include <deque>
#include <functional>

#include "runtime/platform/display.hpp"

namespace kelvorn::desktop {

class FrameTicker final : public platform::Display {
  public:
    explicit FrameTicker(std::function<void()> onFrame);
    ~FrameTicker() override;
    FrameTicker(const FrameTicker&) = delete;
    FrameTicker& operator=(const FrameTicker&) = delete;

    double frameRate() const override { return fps_; }
    void setFrameRate(double fps) override;
    double measuredFrameRate() const override;

    void start();

  private:
    static gboolean fire(gpointer self);
    void schedule();

    std::function<void()> onFrame_;
    double fps_ = 24;
    guint source_ = 0;
    gint64 nextDeadline_ = 0;    // microseconds, monotonic
    std::deque<gint64> recent_;  // frame times of the last second
};

}  // namespace kelvorn::desktop
