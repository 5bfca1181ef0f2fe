// A clock the test moves by hand.
#pragma once

#include "runtime/platform/clock.hpp"

namespace kelvorn::testing {

class FakeClock final : public platform::Clock {
  public:
    double nowMs() const override { return now; }
    std::int64_t unixSeconds() const override {
        return 1'700'000'000 + static_cast<std::int64_t>(now / 1000);
    }
    double now = 0.0;
};

}  // namespace kelvorn::testing
