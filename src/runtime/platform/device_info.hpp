// What the core may know about the device it runs on.
#pragma once

#include <string>

namespace kelvorn::platform {

enum class DeviceKind { Phone, Tablet, Desktop };

struct DeviceInfo {
    int screenResolutionX = 640;  // physical pixels
    int screenResolutionY = 960;
    double screenDpi = 72;
    DeviceKind kind = DeviceKind::Desktop;
    std::string os;            // e.g. "iPhone OS 17.2 iPhone15,2", "Android 14", "Windows 10"
    std::string manufacturer;  // e.g. "Apple iOS", "Android Linux", "Windows"
    std::string version;       // the runtime's version text, e.g. "AND 32,0,0,1"
};

}  // namespace kelvorn::platform
