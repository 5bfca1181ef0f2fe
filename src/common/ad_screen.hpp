// What the web-view ads need of the platform: where their web views come
// from, the system browser for tapped links, timers on the platform clock,
// the screen's shape for their placement, and the app descriptor, which
// names the runtime version their pages are asked for.
#pragma once

#include <string>

#include "runtime/platform/clock.hpp"
#include "runtime/platform/device_info.hpp"
#include "runtime/platform/web_view.hpp"
#include "runtime/timer.hpp"

namespace kelvorn::game {

struct AdScreen {
    platform::WebViews& webViews;
    platform::Browser& browser;
    TimerScheduler& timers;
    const platform::Clock& clock;
    platform::DeviceInfo device;
    std::string appDescriptor;
};

}  // namespace kelvorn::game
