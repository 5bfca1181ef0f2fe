// The desktop's clock: monotonic milliseconds since start, and wall-clock seconds.
#pragma once

#include <glib.h>

#include <ctime>

#include "runtime/platform/clock.hpp"

namespace kelvorn::desktop {

class DesktopClock final : public platform::Clock {
  public:
    DesktopClock() : start_(g_get_monotonic_time()) {}
    double nowMs() const override {
        return static_cast<double>(g_get_monotonic_time() - start_) / 1000.0;
    }
    std::int64_t unixSeconds() const override {
        return static_cast<std::int64_t>(std::time(nullptr));
    }

  private:
    gint64 start_;
};

}  // namespace kelvorn::desktop
