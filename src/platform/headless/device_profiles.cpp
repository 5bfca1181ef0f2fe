/*
 * Holds a fixed table of simulated devices, looked up by a short name that must match exactly,
 * letter case included.
 */
#include "platform/headless/device_profiles.hpp"

namespace kelvorn::headless {

using platform::DeviceInfo;
using platform::DeviceKind;

std::optional<DeviceInfo> deviceProfile(const std::string& name) {
    if (name == "ios") {
        return DeviceInfo{
            1170,        2532,          460, DeviceKind::Phone, "iPhone OS 17.2 iPhone14,5",
            "Apple iOS", "IOS 32,0,0,1"};
    }
    if (name == "android") {
        return DeviceInfo{
            1080, 2400, 400, DeviceKind::Phone, "Android 14", "Android Linux", "AND 32,0,0,1"};
    }
    if (name == "android-tablet") {
        return DeviceInfo{
            1600, 2560, 280, DeviceKind::Tablet, "Android 13", "Android Linux", "AND 32,0,0,1"};
    }
    if (name == "windows") {
        return DeviceInfo{
            640, 960, 96, DeviceKind::Desktop, "Windows 10", "Adobe Windows", "WIN 32,0,0,1"};
    }
    return std::nullopt;
}

// Kept by hand beside the branches of deviceProfile(): a profile added there has to be added here
// too, or callers that go by this list never learn of it.
std::vector<std::string> deviceProfileNames() {
    // The order is that of the branches above.
    return {"ios", "android", "android-tablet", "windows"};
}

}  // namespace kelvorn::headless
