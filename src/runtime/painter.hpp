// Draws rasters onto the screen surface for the compositor.
#pragma once

#include <cairo.h>

#include "runtime/geometry.hpp"
#include "runtime/raster.hpp"

namespace kelvorn {

class Painter {
  public:
    // `rasterScale` is the screen's pixels per design unit: art is drawn into
    // its cached rasters at that scale so it stays crisp on the screen.
    Painter(cairo_t* target, double rasterScale, int screenWidth, int screenHeight)
        : cr_(target),
          rasterScale_(rasterScale),
          screenWidth_(screenWidth),
          screenHeight_(screenHeight) {}

    double rasterScale() const { return rasterScale_; }
    // Whether anything of a local rectangle would land on the screen; art
    // that would not is neither drawn nor rasterized.
    bool onScreen(const Rect& local, const Matrix& toScreen) const {
        const Rect r = toScreen.mapRect(local);
        return r.intersects({-2, -2, static_cast<double>(screenWidth_) + 4,
                             static_cast<double>(screenHeight_) + 4});
    }
    // `toScreen` maps the raster's local coordinates to screen pixels.
    void drawRaster(const Raster& raster, const Matrix& toScreen, double alpha);
    int drawCount() const { return drawCount_; }

  private:
    cairo_t* cr_;
    double rasterScale_;
    int screenWidth_;
    int screenHeight_;
    int drawCount_ = 0;
};

}  // namespace kelvorn
