// Collects the pictures of a frame, in painting order, for the compositor.
#pragma once

#include <cstdint>

#include "runtime/draw_list.hpp"
#include "runtime/geometry.hpp"
#include "runtime/raster.hpp"

namespace kelvorn {

class Painter {
  public:
    // `rasterScale` is the screen's pixels per design unit: art is drawn into
    // its cached rasters at that scale so it stays crisp on the screen.
    // `frame` numbers the frame, so caches know what it draws.
    Painter(DrawList& out, double rasterScale, int screenWidth, int screenHeight,
            std::uint64_t frame)
        : out_(out),
          rasterScale_(rasterScale),
          screenWidth_(screenWidth),
          screenHeight_(screenHeight),
          frame_(frame) {}

    double rasterScale() const { return rasterScale_; }
    std::uint64_t frame() const { return frame_; }
    int screenWidth() const { return screenWidth_; }
    int screenHeight() const { return screenHeight_; }
    // Whether anything of a local rectangle would land on the screen; art
    // that would not is neither drawn nor rasterized.
    bool onScreen(const Rect& local, const Matrix& toScreen) const {
        const Rect r = toScreen.mapRect(local);
        return r.intersects({-2, -2, static_cast<double>(screenWidth_) + 4,
                             static_cast<double>(screenHeight_) + 4});
    }
    // `toScreen` maps the raster's local coordinates to screen pixels.
    void drawRaster(const Raster& raster, const Matrix& toScreen, double alpha);

  private:
    DrawList& out_;
    double rasterScale_;
    int screenWidth_;
    int screenHeight_;
    std::uint64_t frame_;
};

}  // namespace kelvorn
