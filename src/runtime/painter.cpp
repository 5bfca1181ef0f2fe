#include "runtime/painter.hpp"

#include <cmath>

namespace kelvorn {

namespace {

bool near(double a, double b) {
    return std::abs(a - b) < 1e-6;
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
    cairo_save(cr_);
    const cairo_matrix_t cm{m.a, m.b, m.c, m.d, m.tx, m.ty};
    cairo_transform(cr_, &cm);
    cairo_set_source_surface(cr_, raster.surface(), 0, 0);
    cairo_pattern_set_filter(cairo_get_source(cr_),
                             plainCopy ? CAIRO_FILTER_FAST : CAIRO_FILTER_BILINEAR);
    // No clip or fill path: with the default EXTEND_NONE cairo already limits
    // the work to the picture's extents, and a path would add a mask pass
    // that costs more than the picture itself when it is rotated.
    if (alpha >= 1) {
        cairo_paint(cr_);
    } else {
        cairo_paint_with_alpha(cr_, alpha);
    }
    cairo_restore(cr_);
    ++drawCount_;
}

}  // namespace kelvorn
