/*
 * Checks hit tests on art placed on a stage. The tests load small SVG files through the fixture's
 * library, move, scale or rotate the art, and probe points in stage coordinates. The last argument
 * of hitTestPoint chooses between the drawn shape and the bounding box. Other tests cover the
 * bounds of single elements, overlap of two boxes and the refusal of repeated ids.
 */
#include <gtest/gtest.h>

#include "runtime/stage.hpp"
#include "test_support.hpp"

namespace kelvorn {
namespace {

struct HitFixture : ::testing::Test {
    testing::ManualClock clock;
    Library library = testing::libraryFrom("");
    Stage stage{clock};
};

// The point is (5, 5) in the circle's own space, about 64 from its centre at (50, 50) and so
// outside the radius of 50, yet inside the box.
TEST_F(HitFixture, ShapeTestMissesTheTransparentCornerThatTheBoundsTestHits) {
    auto circle = library.newArt("circle.svg");
    circle->x = 100;
    circle->y = 200;
    stage.addChild(circle);
    EXPECT_TRUE(circle->hitTestPoint(105, 205, false));
    EXPECT_FALSE(circle->hitTestPoint(105, 205, true));
    EXPECT_TRUE(circle->hitTestPoint(150, 250, true));
}

// A lopsided shape: a bar along the top and a short leg down the left side.
TEST_F(HitFixture, ShapeTestReadsThePixelUnderThePoint) {
    auto ell = library.newArt("ell.svg");
    ell->x = 100;
    stage.addChild(ell);
    // Less the offset of 100, the points are (35, 5) in the bar, (5, 35) below the leg, (5, 15) in
    // the leg and (15, 15) beside it.
    EXPECT_TRUE(ell->hitTestPoint(135, 5, true));
    EXPECT_FALSE(ell->hitTestPoint(105, 35, true));
    EXPECT_TRUE(ell->hitTestPoint(105, 15, true));
    EXPECT_FALSE(ell->hitTestPoint(115, 15, true));
}

TEST_F(HitFixture, ShapeTestIgnoresAlphaAndVisibilityAndFollowsTransforms) {
    auto parent = std::make_shared<Container>();
    auto circle = library.newArt("circle.svg");
    parent->x = 300;
    parent->scaleX = parent->scaleY = 2;
    circle->alpha = 0;
    circle->visible = false;
    parent->addChild(circle);
    stage.addChild(parent);
    EXPECT_TRUE(circle->hitTestPoint(300 + 100, 100, true));  // centre at (50,50) * 2
    // Halved by the parent's scale this is (5, 5), in the clear corner.
    EXPECT_FALSE(circle->hitTestPoint(300 + 10, 10, true));
    EXPECT_EQ(circle->stageBounds().width, 200);
}

TEST_F(HitFixture, ElementsOfOneDocumentAreSeparateArt) {
    auto spot = library.newArt("square.svg#spot");
    EXPECT_EQ(spot->contentBounds(), (Rect{10, 10, 5, 5}));
    EXPECT_THROW(library.newArt("square.svg#nothing"), ArtError);
}

TEST_F(HitFixture, ArtCentredOnItsOriginHasItsOwnBounds) {
    const auto plate = library.newArt("centred.svg#plate");
    EXPECT_EQ(plate->contentBounds(), (Rect{-64, -30, 128, 56}));
    EXPECT_EQ(library.newArt("centred.svg")->contentBounds(), (Rect{-64, -30, 128, 56}));
}

TEST_F(HitFixture, BoundingBoxOverlapIsMeasuredOnTheStage) {
    auto a = library.newArt("square.svg#body");
    auto b = library.newArt("square.svg#body");
    stage.addChild(a);
    stage.addChild(b);
    // The boxes still overlap at an offset of 39 and are apart at 41, which brackets the body's
    // width.
    b->x = 39;
    EXPECT_TRUE(a->hitTestObject(*b));
    b->x = 41;
    EXPECT_FALSE(a->hitTestObject(*b));
    b->x = 20;
    b->rotation = 45;
    EXPECT_TRUE(a->hitTestObject(*b));
}

TEST_F(HitFixture, DuplicateElementIdIsALoadError) {
    try {
        // The whole document is asked for, so the repeated id is refused even when no element is
        // named.
        library.newArt("duplicate_id.svg");
        FAIL() << "no error";
    } catch (const ArtError& e) {
        EXPECT_NE(std::string(e.what()).find("duplicate element id \"a\""), std::string::npos);
    }
}

}  // namespace
}  // namespace kelvorn
