// The devices the headless platform can pretend to be.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "runtime/platform/device_info.hpp"

namespace kelvorn::headless {

// "ios", "android", "android-tablet" or "windows"; nothing for an unknown name.
std::optional<platform::DeviceInfo> deviceProfile(const std::string& name);
std::vector<std::string> deviceProfileNames();

}  // namespace kelvorn::headless
