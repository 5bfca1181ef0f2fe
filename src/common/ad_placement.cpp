#include "common/ad_placement.hpp"

#include <cstdint>

namespace kelvorn::game {

namespace {

constexpr int W = 640;
constexpr int H = 960;
constexpr int kHeight = 100;

enum class Shape { Same, Wide, Tall };

// The y of each place on a screen of the game area's shape, and on a taller
// one, where `sa` is the height the screen has above (and below) the area.
int sameY(AdPlace place, int bannerY) {
    switch (place) {
        case AdPlace::StageHeader:
        case AdPlace::DisplayHeader:
            return 0;
        case AdPlace::StageFotter:
        case AdPlace::DisplayFotter:
            return H - kHeight;
        case AdPlace::DisplayFotter2:
            return H - 180;
        case AdPlace::DisplayBanner:
            return bannerY;
    }
    return 0;
}

// The game-area places stay one unit inside the area's edge.
int tallY(AdPlace place, int sa, int bannerY) {
    switch (place) {
        case AdPlace::StageHeader:
            return 1;
        case AdPlace::StageFotter:
            return H - kHeight - 1;
        case AdPlace::DisplayHeader:
            return -sa;
        case AdPlace::DisplayFotter:
            return H + sa - kHeight;
        case AdPlace::DisplayFotter2:
            return H + sa - 180;
        case AdPlace::DisplayBanner:
            return bannerY;
    }
    return 0;
}

}  // namespace

AdRect placementOf(AdPlace place, int screenX, int screenY, int bannerY) {
    // Compared and scaled in whole numbers: screenY / screenX against H / W.
    const std::int64_t sx = screenX, sy = screenY;
    const Shape shape = sx <= 0 || sy <= 0 || sy * W == sx * H ? Shape::Same
                        : sy * W < sx * H                      ? Shape::Wide
                                                               : Shape::Tall;
    switch (shape) {
        case Shape::Same:
            return {0, sameY(place, bannerY), W, kHeight};
        case Shape::Wide: {
            const int cmX = static_cast<int>(sx * H / sy);
            const int sa2 = (cmX - W) / 2;
            return {-sa2, sameY(place, bannerY), cmX, kHeight};
        }
        case Shape::Tall: {
            const int cmY = static_cast<int>(sy * W / sx);
            const int sa = (cmY - H) / 2;
            return {0, tallY(place, sa, bannerY), W, kHeight};
        }
    }
    return {};
}

}  // namespace kelvorn::game
