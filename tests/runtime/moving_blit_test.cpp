/*
 * Tests blitMoving against cairo itself: for several angles and opacities the same striped picture
 * is painted once by cairo with nearest filtering and once by the blit, each on its own grey
 * screen. The two are then compared pixel by pixel inside the given area, while pixels outside it
 * must still equal a fresh grey screen.
 */
#include "runtime/moving_blit.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

namespace kelvorn {
namespace {

constexpr int kScreen = 300;

// A picture with opaque, soft and clear parts, and no two rows alike.
cairo_surface_t* stripedPicture() {
    cairo_surface_t* picture = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 120, 90);
    cairo_t* cr = cairo_create(picture);
    for (int y = 0; y < 90; y += 3) {
        cairo_set_source_rgba(cr, (y % 7) / 7.0, (y % 5) / 5.0, (y % 3) / 3.0, y < 60 ? 1 : 0.4);
        // Each band is 100 wide and starts 0 to 10 pixels in, so columns 110 to 119 stay clear.
        cairo_rectangle(cr, y % 11, y, 100, 3);
        cairo_fill(cr);
    }
    cairo_destroy(cr);
    return picture;
}

cairo_surface_t* greyScreen() {
    cairo_surface_t* screen = cairo_image_surface_create(CAIRO_FORMAT_RGB24, kScreen, kScreen);
    cairo_t* cr = cairo_create(screen);
    cairo_set_source_rgb(cr, 0.5, 0.45, 0.4);
    cairo_paint(cr);
    cairo_destroy(cr);
    return screen;
}

std::uint32_t pixel(cairo_surface_t* s, int x, int y) {
    cairo_surface_flush(s);
    // The stride counts bytes, so the row is found before the cast to 32-bit pixels.
    const auto* row = cairo_image_surface_get_data(s) + y * cairo_image_surface_get_stride(s);
    // The top byte of an RGB24 pixel is unused, so it is masked off.
    return reinterpret_cast<const std::uint32_t*>(row)[x] & 0xffffff;
}

// The blit shows what cairo's nearest-pixel paint shows, within the area it
// is given and nowhere else.
TEST(MovingBlit, DrawsWhatCairosNearestPaintDrawsWithinItsArea) {
    struct Case {
        double degrees;
        double alpha;
    };
    // An alpha outside [0, 1] is clamped, as cairo clamps it.
    for (const Case c : {Case{0, 1}, Case{17.5, 1}, Case{90, 0.5}, Case{200, 1}, Case{333, 0.7},
                         Case{30, 1.4}, Case{45, -0.3}}) {
        cairo_surface_t* picture = stripedPicture();
        // The shift by -60, -45 is half the 120 by 90 picture, so it turns about its centre.
        const Matrix toScreen =
            Matrix::fromTransform(150.3, 140.6, 1.3, 1.3, c.degrees) * Matrix{1, 0, 0, 1, -60, -45};
        const DrawItem item{.surface = SurfaceRef(picture),
                            .toScreen = toScreen,
                            .alpha = c.alpha,
                            .moving = true,
                            .screenRect = {0, 0, kScreen, kScreen}};
        // The item's surface is painted from below, so SurfaceRef has to hold a reference of its
        // own.
        cairo_surface_destroy(picture);

        cairo_surface_t* expected = greyScreen();
        cairo_t* cr = cairo_create(expected);
        const cairo_matrix_t m{toScreen.a, toScreen.b,  toScreen.c,
                               toScreen.d, toScreen.tx, toScreen.ty};
        cairo_transform(cr, &m);
        cairo_set_source_surface(cr, item.surface.get(), 0, 0);
        // The filter belongs to the source pattern, so it is set after the source is chosen.
        cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
        // With alpha -0.3 this paints nothing, and the blit must leave the grey as well.
        cairo_paint_with_alpha(cr, c.alpha);
        cairo_destroy(cr);

        cairo_surface_t* blitted = greyScreen();
        cairo_surface_t* untouched = greyScreen();
        const Rect area{40, 50, 150, 120};  // cuts the picture
        blitMoving(blitted, item, area);

        int same = 0, inArea = 0;
        for (int y = 0; y < kScreen; ++y) {
            for (int x = 0; x < kScreen; ++x) {
                // Pixels are judged by their centres, so columns 40 to 189 and rows 50 to 169
                // count: 18000 pixels, of which more than 17820 must match exactly.
                if (!area.contains({x + 0.5, y + 0.5})) {
                    ASSERT_EQ(pixel(blitted, x, y), pixel(untouched, x, y)) << c.degrees;
                    continue;
                }
                ++inArea;
                same += pixel(blitted, x, y) == pixel(expected, x, y) ? 1 : 0;
            }
        }
        // Pixel centres that fall exactly on a raster pixel's edge may round the other way.
        EXPECT_GT(same, inArea * 0.99) << c.degrees;
        for (cairo_surface_t* s : {expected, blitted, untouched}) cairo_surface_destroy(s);
    }
}

}  // namespace
}  // namespace kelvorn
