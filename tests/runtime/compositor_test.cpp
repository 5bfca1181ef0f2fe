#include "runtime/compositor.hpp"

#include <gtest/gtest.h>

#include <cstdint>

#include "runtime/stage.hpp"
#include "test_support.hpp"

namespace kelvorn {
namespace {

std::uint32_t pixelAt(const Compositor& c, int x, int y) {
    cairo_surface_t* s = c.surface();
    const auto* row = cairo_image_surface_get_data(s) + y * cairo_image_surface_get_stride(s);
    return reinterpret_cast<const std::uint32_t*>(row)[x] & 0xffffff;
}

TEST(Compositor, FitsTheDesignAreaWholeAndCentredOnAnyScreen) {
    const Compositor tall(1080, 2400);  // narrower than 2:3: bars above and below
    EXPECT_DOUBLE_EQ(tall.scale(), 1080.0 / 640);
    EXPECT_DOUBLE_EQ(tall.designToScreen().ty, (2400 - 960 * 1080.0 / 640) / 2);
    const Compositor wide(2048, 1536);
    EXPECT_DOUBLE_EQ(wide.scale(), 1.6);
    const Point centre = wide.screenToDesign({1024, 768});
    EXPECT_NEAR(centre.x, 320, 1e-9);
    EXPECT_NEAR(centre.y, 480, 1e-9);
}

TEST(Compositor, DrawsArtAtScreenResolutionWithTintAndAlpha) {
    testing::ManualClock clock;
    Library library = testing::libraryFrom("");
    Stage stage(clock);
    stage.backgroundColor = 0x000000;
    auto a = library.newArt("square.svg#body");  // blue 40 x 40
    auto b = library.newArt("square.svg#body");
    b->x = 100;
    b->tint = ColorTint::toward(0xff0000, 1.0);
    auto c = library.newArt("square.svg#body");
    c->x = 200;
    c->alpha = 0.5;
    stage.addChild(a);
    stage.addChild(b);
    stage.addChild(c);
    Compositor compositor(1280, 1920);  // two pixels per design unit
    compositor.render(stage);
    EXPECT_EQ(pixelAt(compositor, 78, 78), 0x2040c0u);
    EXPECT_EQ(pixelAt(compositor, 82, 82), 0x000000u);
    EXPECT_EQ(pixelAt(compositor, 220, 20), 0xff0000u);
    EXPECT_NEAR(static_cast<double>(pixelAt(compositor, 420, 20) & 0xff), 0xc0 / 2.0, 1.0);
    EXPECT_EQ(compositor.lastDrawCount(), 3);
}

TEST(Compositor, ObjectsParkedOffScreenAreNotDrawn) {
    testing::ManualClock clock;
    Library library = testing::libraryFrom("");
    Stage stage(clock);
    auto a = library.newArt("circle.svg");
    a->x = 3000;
    stage.addChild(a);
    Compositor compositor(640, 960);
    compositor.render(stage);
    EXPECT_EQ(compositor.lastDrawCount(), 0);
}

}  // namespace
}  // namespace kelvorn
