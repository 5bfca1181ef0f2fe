// Where a banner sits on screens of every shape: along the top or bottom of
// the 640 x 960 game area or of the physical screen, widened to the full
// width on screens wider than the game area.
#pragma once

namespace kelvorn::game {

enum class AdPlace {
    StageHeader,     // the game area's top edge
    StageFotter,     // the game area's bottom edge
    DisplayHeader,   // the screen's top edge
    DisplayFotter,   // the screen's bottom edge
    DisplayFotter2,  // 80 units above the screen's bottom edge
    DisplayBanner,   // at a given height
};

struct AdRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    friend bool operator==(const AdRect&, const AdRect&) = default;
};

// The banner's rectangle in stage units on a screen of screenX x screenY
// pixels; `bannerY` is the height for DisplayBanner.
AdRect placementOf(AdPlace place, int screenX, int screenY, int bannerY = 0);

}  // namespace kelvorn::game
