// Draws a moving picture with the nearest pixel straight into the screen's
// pixels. pixman's general path for a turned picture fetches, converts and
// blends a scanline at a time; this loop does the same work in one pass and
// skips what is clear, for a fraction of the cost. Each screen pixel's source
// pixel is found from its own coordinates in exact integer arithmetic, so
// the result does not depend on how the damage cuts the picture.
#pragma once

#include <cairo.h>

#include "runtime/draw_list.hpp"

namespace kelvorn {

// Draws `item` (an ARGB32 picture, as every raster is) over the RGB24
// `screen` within `area`.
void blitMoving(cairo_surface_t* screen, const DrawItem& item, const Rect& area);

}  // namespace kelvorn
