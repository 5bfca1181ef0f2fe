#include "runtime/painter.hpp"

#include <algorithm>
#include <cmath>

namespace kelvorn {

namespace {

bool near(double a, double b) {
    return std::abs(a - b) < 1e-6;
}

// Whole pixels around the area, with `spare` more on every side.
Rect touchedPixels(const Rect& r, double spare) {
    const double l = std::floor(r.x - spare), t = std::floor(r.y - spare);
    return {l, t, std::ceil(r.right() + spare) - l, std::ceil(r.bottom() + spare) - t};
}

}  // namespace

void Painter::drawRaster(const Raster& raster, const Matrix& toScreen, double alpha) {
    if (alpha <= 0) return;
    const Rect onScreen = toScreen.mapRect(raster.localRect());
    if (!onScreen.intersects(
            {0, 0, static_cast<double>(screenWidth_), static_cast<double>(screenHeight_)})) {
        return;
    }
    const Point origin = raster.origin();
    const double inv = 1.0 / raster.scale();
    // The whole picture's grid, then the piece of it these pixels are.
    Matrix m = toScreen * Matrix{inv, 0, 0, inv, origin.x, origin.y};
    const PixelOffset offset = raster.offset();
    // An unrotated picture scaled by less than half a pixel across (upright
    // art's rasters are made at its scale rounded to a 256th) is snapped to
    // whole pixels: it stays sharp, cairo copies it without filtering, and a
    // clip cuts it without changing a pixel.
    const bool plainCopy = near(m.b, 0) && near(m.c, 0) &&
                           std::abs(m.a - 1) * raster.pixelWidth() < 0.5 &&
                           std::abs(m.d - 1) * raster.pixelHeight() < 0.5;
    if (plainCopy) {
        m = {1, 0, 0, 1, std::round(m.tx) + offset.x, std::round(m.ty) + offset.y};
    } else {
        m = m * Matrix{1, 0, 0, 1, static_cast<double>(offset.x), static_cast<double>(offset.y)};
    }
    // Filtering reaches half a raster pixel past the picture's edge, which an
    // enlarged picture spreads over several screen pixels.
    const double spare =
        1 + (plainCopy ? 0 : 0.5 * std::max(std::hypot(m.a, m.b), std::hypot(m.c, m.d)));
    out_.push_back({.surface = SurfaceRef(raster.surface()),
                    .rasterId = raster.id(),
                    .toScreen = m,
                    .alpha = alpha,
                    .plainCopy = plainCopy,
                    .opaqueCopy = plainCopy && alpha >= 1 && raster.opaque(),
                    .screenRect = touchedPixels(onScreen, spare)});
}

}  // namespace kelvorn
