/*
 * Checks how a device's screen is fitted to a base area of 640 by 960 units. A table of devices
 * goes through ScreenFit::of(), which yields the visible size in units and the offset of its top
 * left corner; a separate test derives the bottom bar's position from the same values. The offsets
 * are zero or negative because space beyond the base area is shared between both sides.
 */
#include "shell/screen_fit.hpp"

#include <gtest/gtest.h>

namespace kelvorn::game {
namespace {

struct FitCase {
    int width, height;
    const char* os;
    int displayWidth, displaynHeight, stdX, stdY;
};

class ScreenFitCases : public ::testing::TestWithParam<FitCase> {};

TEST_P(ScreenFitCases, MatchTheTable) {
    const FitCase& c = GetParam();
    platform::DeviceInfo device;
    device.screenResolutionX = c.width;
    device.screenResolutionY = c.height;
    device.os = c.os;
    // Only the "Linux" row is passed as a desktop. The Windows row arrives as a phone, so its 640
    // by 960 result has to come from the os text.
    device.kind =
        std::string(c.os) == "Linux" ? platform::DeviceKind::Desktop : platform::DeviceKind::Phone;
    const ScreenFit fit = ScreenFit::of(device);
    EXPECT_EQ(fit.displayWidth, c.displayWidth);
    EXPECT_EQ(fit.displaynHeight, c.displaynHeight);
    EXPECT_EQ(fit.stdX, c.stdX);
    EXPECT_EQ(fit.stdY, c.stdY);
}

// A narrow screen keeps the width: 1920 * 640 / 1080 = 1137.8 gives 1137, and half of the 177
// extra units gives stdY -88, fractions dropped. A wide one keeps the height: 1536 * 960 / 2048 =
// 720, so stdX is -40.
INSTANTIATE_TEST_SUITE_P(Screens, ScreenFitCases,
                         ::testing::Values(FitCase{640, 960, "Android 14", 640, 960, 0, 0},
                                           FitCase{750, 1334, "iPhone OS 17", 640, 1138, 0, -89},
                                           FitCase{1080, 1920, "Android 14", 640, 1137, 0, -88},
                                           FitCase{1125, 2436, "iPhone OS 17", 640, 1385, 0, -212},
                                           FitCase{1536, 2048, "iPhone OS 17", 720, 960, -40, 0},
                                           FitCase{1920, 1080, "Windows 10", 640, 960, 0, 0},
                                           FitCase{1280, 720, "Linux", 640, 960, 0, 0}));

TEST(ScreenFit, BottomBarsSitAHundredUnitsAboveTheVisibleBottom) {
    platform::DeviceInfo device{
        1080, 1920, 400, platform::DeviceKind::Phone, "Android 14", "Android Linux", ""};
    // The visible bottom is -88 + 1137 = 1049; adding 2 and taking off 100 puts the bar at 951.
    EXPECT_EQ(ScreenFit::of(device).bottomBarY(), -88 + 1137 + 2 - 100);
}

}  // namespace
}  // namespace kelvorn::game
