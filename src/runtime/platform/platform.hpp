// Everything the game core may ask of the platform, in one bundle.
//
// The platform owns every service; the core holds references for the run.
#pragma once

#include "runtime/platform/clock.hpp"
#include "runtime/platform/device_info.hpp"
#include "runtime/platform/display.hpp"
#include "runtime/platform/lifecycle.hpp"
#include "runtime/platform/notifications.hpp"
#include "runtime/platform/sound.hpp"
#include "runtime/platform/storage.hpp"
#include "runtime/platform/web_request.hpp"
#include "runtime/platform/web_view.hpp"

namespace kelvorn::platform {

struct Platform {
    Clock& clock;
    Display& display;
    Lifecycle& lifecycle;
    Audio& audio;
    Storage& storage;
    WebViews& webViews;
    Browser& browser;
    WebRequests& requests;
    RemoteNotifications& notifications;
    DeviceInfo device;
};

}  // namespace kelvorn::platform
