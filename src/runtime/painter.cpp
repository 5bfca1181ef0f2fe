#include "runtime/painter.hpp"

#include <cmath>

namespace kelvorn {

namespace {

bool near(double a, double b) {
    return std::abs(a - b) < 1e-6;
}

// Whole pixels around the area, with one to spare for filtering.
Rect touchedPixels(const Rect& r) {
    const double l = std::floor(r.x) - 1, t = std::floor(r.y) - 1;
    return {l, t, std::ceil(r.right()) + 1 - l, std::ceil(r.bottom()) + 1 - t};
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
    Matrix m = toScreen * Matrix{inv, 0, 0, inv, origin.x, origin.y};
    // An unscaled, unrotated picture is snapped to whole pixels: it stays
    // sharp and cairo copies it without filtering.
    const bool plainCopy = near(m.a, 1) && near(m.d, 1) && near(m.b, 0) && near(m.c, 0);
    if (plainCopy) {
        m = {1, 0, 0, 1, std::round(m.tx), std::round(m.ty)};
    }
    out_.push_back(
        {SurfaceRef(raster.surface()), raster.id(), m, alpha, plainCopy, touchedPixels(onScreen)});
}

}  // namespace kelvorn
