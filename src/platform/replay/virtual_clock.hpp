// Time that moves by frames: exactly 24 a second, counted in whole
// microseconds. The headless platform runs on it, and so does the desktop
// while it records a session, so that the session replays exactly.
#pragma once

#include <cstdint>

#include "runtime/platform/clock.hpp"

namespace kelvorn::platform {

class VirtualClock final : public platform::Clock {
  public:
    static constexpr std::int64_t kFramesPerSecond = 24;
    // A fixed start keeps wall-clock readings the same in every run.
    static constexpr std::int64_t kStartUnixSeconds = 1'798'761'600;  // 2027-01-01 00:00 UTC

    double nowMs() const override { return static_cast<double>(micros()) / 1000.0; }
    std::int64_t unixSeconds() const override { return kStartUnixSeconds + micros() / 1'000'000; }

    // Frame n starts at n * 1/24 s, rounded down to the microsecond.
    std::int64_t micros() const { return frames_ * 1'000'000 / kFramesPerSecond + extraMicros_; }
    std::int64_t frames() const { return frames_; }
    void advanceFrame() { ++frames_; }
    void advanceFrames(std::int64_t frames) { frames_ += frames; }
    // Time that passes with no frames, e.g. while the app is in the background.
    void advanceMicros(std::int64_t micros) { extraMicros_ += micros; }

  private:
    std::int64_t frames_ = 0;
    std::int64_t extraMicros_ = 0;
};

}  // namespace kelvorn::platform
