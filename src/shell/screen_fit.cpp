#include "shell/screen_fit.hpp"

namespace kelvorn::game {

ScreenFit ScreenFit::of(const platform::DeviceInfo& device) {
    ScreenFit fit;
    const double width = device.screenResolutionX;
    const double height = device.screenResolutionY;
    const double r = height / width;
    if (r != 1.5) {
        if (r < 1.5) {
            fit.displayWidth = static_cast<int>(width / height * 960);
        } else {
            fit.displaynHeight = static_cast<int>(r * 640);
        }
    }
    // A desktop window is fitted like a Windows desktop: the whole design area, letterboxed.
    if (device.os.find("Windows") != std::string::npos ||
        device.kind == platform::DeviceKind::Desktop) {
        fit.displayWidth = 640;
        fit.displaynHeight = 960;
    }
    fit.stdX = (640 - fit.displayWidth) / 2;
    fit.stdY = (960 - fit.displaynHeight) / 2;
    return fit;
}

}  // namespace kelvorn::game
