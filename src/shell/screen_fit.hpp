// How the fixed 640 x 960 design area maps onto the device's screen.
#pragma once

#include "runtime/platform/device_info.hpp"

namespace kelvorn::game {

struct ScreenFit {
    int stageWidth = 640;
    int stageHeight = 960;
    int displayWidth = 640;    // visible width in design units
    int displaynHeight = 960;  // visible height in design units
    int stdX = 0;              // design x of the visible area's left edge (0 or negative)
    int stdY = 0;              // design y of the visible area's top edge (0 or negative)

    // Where scenes put their bottom bars.
    int bottomBarY() const { return stdY + displaynHeight + 2 - 100; }

    static ScreenFit of(const platform::DeviceInfo& device);
};

}  // namespace kelvorn::game
