// Time in the headless platform: it moves only when the driver says so.
#pragma once

#include "platform/replay/virtual_clock.hpp"

namespace kelvorn::headless {

using VirtualClock = platform::VirtualClock;

}  // namespace kelvorn::headless
