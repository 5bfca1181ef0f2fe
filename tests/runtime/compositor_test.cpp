#include "runtime/compositor.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>

#include "runtime/stage.hpp"
#include "runtime/text_field.hpp"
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

// Upright art is drawn at its scale rounded to a 256th; shown within half a
// pixel of that, it is copied whole pixel for whole pixel, as sharp as its
// raster, instead of filtered.
TEST(Compositor, AnUprightPictureWithinHalfAPixelOfItsRastersScaleIsCopiedSharp) {
    testing::ManualClock clock;
    Library library = testing::libraryFrom("");
    Stage stage(clock);
    stage.backgroundColor = 0x000000;
    auto square = library.newArt("square.svg#body");  // blue 40 x 40
    square->x = 10.3;
    square->y = 20.6;
    square->scaleX = square->scaleY = 1.0013;
    stage.addChild(square);
    Compositor compositor(640, 960);
    compositor.render(stage);
    int blended = 0, blue = 0;
    for (int y = 0; y < 80; ++y) {
        for (int x = 0; x < 80; ++x) {
            const std::uint32_t p = pixelAt(compositor, x, y);
            blue += p == 0x2040c0u;
            blended += p != 0x2040c0u && p != 0;
        }
    }
    EXPECT_EQ(blue, 40 * 40);
    EXPECT_EQ(blended, 0);
}

// One picture shown at more scales in a frame than its raster cache keeps:
// the rasters dropped while the frame is drawn must still be there when it
// is composited (under AddressSanitizer a freed one is an error).
TEST(Compositor, APictureAtManyScalesInOneFrameIsDrawnWhole) {
    testing::ManualClock clock;
    Library library = testing::libraryFrom("");
    Stage stage(clock);
    stage.backgroundColor = 0x000000;
    constexpr int kPictures = 12;
    for (int index = 0; index < kPictures; ++index) {
        auto art = library.newArt("square.svg#body");  // blue 40 x 40
        art->x = 50.0 * index;
        art->scaleX = art->scaleY = 1.0 + index / 64.0;
        stage.addChild(art);
    }
    Compositor compositor(640, 960);
    compositor.render(stage);
    for (int index = 0; index < kPictures; ++index) {
        EXPECT_EQ(pixelAt(compositor, 50 * index + 10, 10), 0x2040c0u) << index;
    }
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

::testing::AssertionResult samePixels(const Compositor& a, const Compositor& b) {
    cairo_surface_t* sa = a.surface();
    cairo_surface_t* sb = b.surface();
    const int stride = cairo_image_surface_get_stride(sa);
    for (int y = 0; y < a.screenHeight(); ++y) {
        const auto* ra =
            reinterpret_cast<const std::uint32_t*>(cairo_image_surface_get_data(sa) + y * stride);
        const auto* rb =
            reinterpret_cast<const std::uint32_t*>(cairo_image_surface_get_data(sb) + y * stride);
        for (int x = 0; x < a.screenWidth(); ++x) {
            if ((ra[x] & 0xffffff) == (rb[x] & 0xffffff)) continue;
            char colours[40];
            std::snprintf(colours, sizeof colours, "%06x against %06x", ra[x] & 0xffffff,
                          rb[x] & 0xffffff);
            auto failure = ::testing::AssertionFailure()
                           << "pixel " << x << "," << y << ": " << colours << "; the last damage:";
            for (const Rect& r : a.lastDamage().rects())
                failure << " (" << r.x << " " << r.y << " " << r.width << " " << r.height << ")";
            return failure;
        }
    }
    return ::testing::AssertionSuccess();
}

// A small scene of the kinds of picture the compositor meets: upright art,
// tinted art, a text, a large turned square that crosses many rows, and
// behind them a backdrop wider than the screen, of which only the piece the
// screen shows is kept.
struct Scene {
    testing::ManualClock clock;
    Library library = testing::libraryFrom("");
    Stage stage{clock};
    std::shared_ptr<DisplayObject> backdrop = library.newArt("gradient.svg");
    std::shared_ptr<DisplayObject> square = library.newArt("square.svg#body");
    std::shared_ptr<DisplayObject> tinted = library.newArt("square.svg#body");
    std::shared_ptr<DisplayObject> circle = library.newArt("circle.svg");
    std::shared_ptr<DisplayObject> wheel = library.newArt("square.svg#body");
    std::shared_ptr<TextField> label = std::make_shared<TextField>();

    Scene() {
        backdrop->x = -300;
        backdrop->y = 520;
        backdrop->scaleX = backdrop->scaleY = 4;
        stage.addChild(backdrop);
        tinted->x = 30;
        tinted->tint = ColorTint::toward(0xff0000, 1.0);
        circle->x = 50;
        circle->y = 20;
        wheel->x = 320;
        wheel->y = 420;
        wheel->scaleX = wheel->scaleY = 6;
        wheel->rotation = 10;
        label->setText("そば");
        label->y = 300;
        for (auto o : {square, tinted, circle, wheel}) stage.addChild(o);
        stage.addChild(label);
    }
};

const std::vector<std::pair<const char*, std::function<void(Scene&)>>>& sceneChanges() {
    static const std::vector<std::pair<const char*, std::function<void(Scene&)>>> changes = {
        {"move", [](Scene& s) { s.square->x += 37.5; }},
        {"hide", [](Scene& s) { s.tinted->visible = false; }},
        {"remove", [](Scene& s) { s.stage.removeChild(*s.circle); }},
        {"retint", [](Scene& s) { s.tinted->tint = ColorTint::toward(0x00ff00, 0.5); }},
        {"fade", [](Scene& s) { s.circle->alpha = 0.3; }},
        {"rotate", [](Scene& s) { s.square->rotation = 30; }},
        {"turn", [](Scene& s) { s.wheel->rotation += 7.5; }},
        {"turn and slide",
         [](Scene& s) {
             s.wheel->rotation = 100;
             s.wheel->x -= 90.25;
         }},
        {"restack", [](Scene& s) { s.stage.addChild(s.stage.removeChild(*s.square)); }},
        {"new text", [](Scene& s) { s.label->setText("こんにちは"); }},
        {"background", [](Scene& s) { s.stage.backgroundColor = 0x102030; }},
        {"far apart",
         [](Scene& s) {
             s.square->y = 900;
             s.label->setText("うどん");
         }},
        {"slide the backdrop to another piece", [](Scene& s) { s.backdrop->x += 150.5; }},
        {"cover the screen with the backdrop",
         [](Scene& s) {
             s.backdrop->scaleX = s.backdrop->scaleY = 20;
             s.backdrop->x = s.backdrop->y = -1500;
         }},
        {"enlarge past any raster", [](Scene& s) { s.circle->scaleX = s.circle->scaleY = 2e5; }},
    };
    return changes;
}

void nextFrame(Scene& scene) {
    scene.clock.ms += 1000.0 / 24;
    scene.stage.tick();
}

// A frame that repaints only where it changed must show exactly what a
// full repaint of the same display list shows.
TEST(Compositor, RepaintingOnlyTheChangedAreaGivesTheSamePixelsAsAFullRepaint) {
    for (const auto& [name, change] : sceneChanges()) {
        Scene scene;
        Compositor incremental(640, 960);
        incremental.render(scene.stage);
        incremental.render(scene.stage);
        EXPECT_TRUE(incremental.lastDamage().empty()) << name << ": a still frame repaints";
        change(scene);
        incremental.render(scene.stage);
        Compositor full(640, 960);
        full.render(scene.stage);
        EXPECT_FALSE(incremental.lastDamage().empty()) << name;
        EXPECT_TRUE(samePixels(incremental, full)) << name;
    }
}

// A caption centred in a box much wider than its words (the title's start
// prompt) pulses by its alpha; only its words are blended and repainted.
TEST(Compositor, AFadingCaptionRepaintsItsWordsNotItsWholeBox) {
    testing::ManualClock clock;
    Stage stage(clock);
    TextStyle style;
    style.size = 32;
    style.width = 400;
    style.align = TextAlign::Center;
    auto caption = std::make_shared<TextField>(style, "タップ");
    caption->x = 100;
    caption->y = 100;
    stage.addChild(caption);
    Compositor incremental(640, 960);
    incremental.render(stage);
    caption->alpha = 0.4;
    incremental.render(stage);
    double left = 640, right = 0;
    for (const Rect& r : incremental.lastDamage().rects()) {
        left = std::min(left, r.x);
        right = std::max(right, r.right());
    }
    // Three characters of 32 around the box's centre at 300, a few pixels to spare.
    EXPECT_GT(left, 300 - 3 * 32 / 2 - 6);
    EXPECT_LT(right, 300 + 3 * 32 / 2 + 6);
    Compositor full(640, 960);
    full.render(stage);
    EXPECT_TRUE(samePixels(incremental, full));
}

// The same on the next tick, when a changed transform counts as motion: the
// moving frame matches a full repaint of the same two frames, and the frame
// after, where everything stands still, matches a full repaint from scratch.
TEST(Compositor, AMovingFrameAndTheRestingFrameAfterItRepaintLikeAFullRepaint) {
    for (const auto& [name, change] : sceneChanges()) {
        Scene scene;
        Compositor incremental(640, 960);
        Compositor full(640, 960);
        nextFrame(scene);
        incremental.render(scene.stage);
        full.render(scene.stage);
        change(scene);
        nextFrame(scene);
        incremental.render(scene.stage);
        full.invalidate();
        full.render(scene.stage);
        EXPECT_TRUE(samePixels(incremental, full)) << name << ": moving";
        nextFrame(scene);
        incremental.render(scene.stage);
        Compositor atRest(640, 960);
        atRest.render(scene.stage);
        EXPECT_TRUE(samePixels(incremental, atRest)) << name << ": at rest";
    }
}

// Each filtered picture at rest is drawn from a copy in screen pixels; a
// picture shown anew at every render keeps only the copy of how it looks now.
TEST(Compositor, KeepsTheCopiesOfOnlyThePicturesAtRestItShows) {
    Scene scene;
    Compositor compositor(640, 960);
    compositor.render(scene.stage);
    const std::size_t shown = compositor.restingBytes();
    EXPECT_GT(shown, 0u);
    for (int i = 0; i < 30; ++i) {
        // The same tick, so at rest each time; a quarter turn in all, after
        // which the square fills the box it filled before.
        scene.wheel->rotation += 3;
        compositor.render(scene.stage);
    }
    EXPECT_EQ(compositor.restingBytes(), shown);
    scene.wheel->visible = false;
    compositor.render(scene.stage);
    EXPECT_LT(compositor.restingBytes(), shown);
}

// Under an opaque picture that covers the screen nothing is drawn, not even
// the background colour; once it no longer covers it, everything shows.
TEST(Compositor, WhatAnOpaquePictureHidesShowsAgainWhenItMoves) {
    testing::ManualClock clock;
    Library library = testing::libraryFrom("");
    Stage stage(clock);
    stage.backgroundColor = 0x102030;
    auto square = library.newArt("square.svg#body");  // blue 40 x 40
    auto backdrop = library.newArt("gradient.svg");
    backdrop->scaleX = backdrop->scaleY = 20;
    backdrop->x = backdrop->y = -1500;
    square->x = square->y = 100;
    stage.addChild(square);
    stage.addChild(backdrop);
    Compositor compositor(640, 960);
    compositor.render(stage);
    EXPECT_NE(pixelAt(compositor, 110, 110), 0x2040c0u);
    EXPECT_NE(pixelAt(compositor, 110, 110), 0u) << "the backdrop is drawn";
    square->x = 130;
    compositor.render(stage);
    EXPECT_NE(pixelAt(compositor, 140, 110), 0x2040c0u);
    backdrop->x = 200;
    compositor.render(stage);
    EXPECT_EQ(pixelAt(compositor, 140, 110), 0x2040c0u);
    EXPECT_EQ(pixelAt(compositor, 10, 10), 0x102030u);
    EXPECT_EQ(pixelAt(compositor, 128, 110), 0x102030u) << "the square's clear edge blends";
    Compositor fresh(640, 960);
    fresh.render(stage);
    EXPECT_TRUE(samePixels(compositor, fresh));
}

TEST(Compositor, ATurningPictureIsDrawnFastUntilItStopsAndAScreenshotShowsItAtRest) {
    Scene scene;
    Compositor compositor(640, 960);
    nextFrame(scene);
    compositor.render(scene.stage);
    scene.wheel->rotation += 7.5;
    nextFrame(scene);
    compositor.render(scene.stage);
    Compositor atRest(640, 960);
    atRest.render(scene.stage);
    EXPECT_FALSE(samePixels(compositor, atRest)) << "the turning frame is filtered";

    // The same tick again, as a screenshot renders it: nothing has moved.
    compositor.render(scene.stage);
    EXPECT_FALSE(compositor.lastDamage().empty()) << "coming to rest redraws the picture";
    EXPECT_TRUE(samePixels(compositor, atRest));

    scene.wheel->rotation += 7.5;
    nextFrame(scene);
    compositor.render(scene.stage);
    compositor.settle();
    Compositor fresh(640, 960);
    fresh.render(scene.stage);
    EXPECT_TRUE(samePixels(compositor, fresh)) << "settled";
}

// However many separate changes a frame has, the few rectangles kept still
// cover every one of them.
TEST(Damage, KeepsAFewRectanglesThatCoverEveryChange) {
    Damage damage;
    std::vector<Rect> added;
    for (int i = 0; i < 20; ++i) {
        added.push_back({(i * 97) % 600 * 1.0, (i * 131) % 900 * 1.0, 10, 12});
        damage.add(added.back());
    }
    EXPECT_LE(damage.rects().size(), Damage::kMaxRects);
    for (const Rect& r : added) {
        for (double y = r.y; y < r.bottom(); y += 1) {
            for (double x = r.x; x < r.right(); x += 1) {
                bool covered = false;
                for (const Rect& d : damage.rects()) covered = covered || d.contains({x, y});
                ASSERT_TRUE(covered) << x << "," << y;
            }
        }
    }
    for (std::size_t i = 0; i < damage.rects().size(); ++i)
        for (std::size_t j = i + 1; j < damage.rects().size(); ++j)
            EXPECT_FALSE(damage.rects()[i].intersects(damage.rects()[j]));
}

// A turning picture's damage follows its outline: a square turned by 45
// degrees is covered by bands that hold every pixel it may touch and come to
// little more than the square itself, where its box is twice as large.
TEST(Damage, ATurningPictureIsCoveredByBandsAlongItsOutline) {
    constexpr int kSide = 400;
    const Matrix toScreen = Matrix::fromTransform(500.3, 200.6, 1, 1, 45);
    const Rect box = toScreen.mapRect({0, 0, kSide, kSide});
    const Rect touched{std::floor(box.x) - 1, std::floor(box.y) - 1, std::ceil(box.width) + 3,
                       std::ceil(box.height) + 3};
    const DrawItem item{.surface = SurfaceRef(Raster::newSurface(kSide, kSide)),
                        .toScreen = toScreen,
                        .moving = true,
                        .screenRect = touched};
    cairo_surface_destroy(item.surface.get());  // the item holds its own reference
    Damage damage;
    damage.addPicture(item);

    double covered = 0;
    for (const Rect& r : damage.rects()) covered += r.width * r.height;
    EXPECT_LT(covered, 1.25 * kSide * kSide);
    const Matrix toPixels = toScreen.inverted();
    for (double y = touched.y; y < touched.bottom(); ++y) {
        for (double x = touched.x; x < touched.right(); ++x) {
            // A pixel within a pixel of the square may take some of its colour.
            const Point p = toPixels.apply({x + 0.5, y + 0.5});
            if (p.x < -1.5 || p.y < -1.5 || p.x > kSide + 1.5 || p.y > kSide + 1.5) continue;
            ASSERT_TRUE(damage.intersects({x, y, 1, 1})) << x << "," << y;
        }
    }
}

}  // namespace
}  // namespace kelvorn
