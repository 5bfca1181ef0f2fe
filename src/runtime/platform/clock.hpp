// The platform's clock: the only way the core learns what time it is.
#pragma once

#include <cstdint>

namespace kelvorn::platform {

class Clock {
  public:
    virtual ~Clock() = default;
    // Milliseconds on a monotonic clock since the app started.
    virtual double nowMs() const = 0;
    // Wall-clock time, whole seconds since 1970 (UTC).
    virtual std::int64_t unixSeconds() const = 0;
};

}  // namespace kelvorn::platform
