// Art loading, the raster budget and the pieces kept of art larger than the
// screen.
#include <gtest/gtest.h>

#include <cstdint>
#include <set>

#include "runtime/compositor.hpp"
#include "runtime/debug_log.hpp"
#include "runtime/painter.hpp"
#include "runtime/stage.hpp"
#include "test_support.hpp"

namespace kelvorn {
namespace {

bool logged(const std::string& part) {
    for (const std::string& line : takeDebugLog()) {
        if (line.find(part) != std::string::npos) return true;
    }
    return false;
}

// Files are parsed when their art is first measured, not at load, so the
// game's content is measured here: every piece of art a clip names parses
// and has ink.
TEST(Art, EveryPieceOfTheGamesArtParsesAndHasInk) {
    takeDebugLog();
    Library library(KELVORN_TEST_ASSET_DIR);
    std::set<std::string> seen;
    for (const std::string& name : library.symbols().names()) {
        for (const Placement& p : library.symbols().get(name).placements) {
            if (p.kind != ContentKind::Art || !seen.insert(p.source).second) continue;
            EXPECT_FALSE(library.art().get(p.source)->bounds().empty()) << p.source;
        }
    }
    EXPECT_GT(seen.size(), 100u);
    EXPECT_FALSE(logged("art: ")) << "a file did not parse";
}

TEST(Art, ArtThatDoesNotParseShowsNothingAndIsReported) {
    takeDebugLog();
    Library library = testing::libraryFrom("");
    const auto art = library.newArt("unclosed.svg#a");  // the id is there; the file is broken
    EXPECT_TRUE(art->contentBounds().empty());
    EXPECT_TRUE(logged("unclosed.svg"));
    testing::ManualClock clock;
    Stage stage(clock);
    stage.addChild(art);
    Compositor compositor(64, 64);
    compositor.render(stage);
    EXPECT_EQ(compositor.lastDrawCount(), 0);
}

// A stage of two large pictures on a small screen, together bigger than the
// budget of three such screens, each smaller.
struct TwoPictures {
    testing::ManualClock clock;
    Library library = testing::libraryFrom("");
    Stage stage{clock};
    std::shared_ptr<DisplayObject> first = library.newArt("circle.svg");
    std::shared_ptr<DisplayObject> second = library.newArt("square.svg#body");
    Compositor compositor{64, 96};  // 0.1 pixels per design unit

    TwoPictures() {
        cache().setBudget(0);  // the screen sizes it
        for (auto& picture : {first, second}) {
            picture->scaleX = picture->scaleY = 40;
            stage.addChild(picture);
        }
    }
    RasterCache& cache() { return library.art().cache(); }
    void frames(int n) {
        for (int i = 0; i < n; ++i) {
            clock.ms += 1000.0 / 24;
            stage.runFrame(&compositor);
        }
    }
};

TEST(RasterCache, DropsThePicturesDrawnLongestAgoOnceTheyHaveNotBeenDrawnForTwoSeconds) {
    TwoPictures scene;
    scene.frames(1);
    const std::size_t both = scene.cache().bytes();
    EXPECT_GT(both, scene.cache().budget()) << "the pictures of the frame stay, past the budget";
    EXPECT_EQ(scene.cache().rasterCount(), 2u);

    takeDebugLog();
    scene.first->visible = false;
    scene.frames(static_cast<int>(RasterCache::kKeepFrames) - 1);
    EXPECT_EQ(scene.cache().bytes(), both) << "a picture drawn lately may come back";
    scene.frames(static_cast<int>(RasterCache::kKeepFrames));
    EXPECT_EQ(scene.cache().rasterCount(), 1u);
    EXPECT_LT(scene.cache().bytes(), both);
    EXPECT_TRUE(logged("art rasters: ")) << "the drop is logged with the cache's size";

    scene.first->visible = true;
    scene.frames(1);
    EXPECT_EQ(scene.cache().bytes(), both) << "drawn again when it comes back";
}

TEST(RasterCache, CountsTintedCopies) {
    TwoPictures scene;
    scene.second->visible = false;
    scene.frames(1);
    const std::size_t plain = scene.cache().bytes();
    scene.first->tint = ColorTint::toward(0x00ff00, 0.5);
    scene.frames(1);
    EXPECT_EQ(scene.cache().bytes(), 2 * plain);
}

TEST(RasterCache, IsSizedForTheLargestScreenDrawnTo) {
    RasterCache fresh;
    fresh.fitScreen(64, 96);
    EXPECT_EQ(fresh.budget(), RasterCache::kMinimumBudget) << "however small the screen";
    TwoPictures scene;
    scene.frames(1);
    EXPECT_EQ(scene.cache().budget(), static_cast<std::size_t>(3 * 64 * 96 * 4));
    scene.first->scaleX = scene.first->scaleY = 1;
    scene.second->visible = false;
    Compositor large(2000, 3000);
    large.render(scene.stage);
    EXPECT_EQ(scene.cache().budget(),
              static_cast<std::size_t>(RasterCache::kScreensOfPixels * 2000 * 3000 * 4));
}

std::uint32_t pixelOf(const Raster& raster, int x, int y) {
    cairo_surface_t* s = raster.surface();
    const auto* row = cairo_image_surface_get_data(s) + y * cairo_image_surface_get_stride(s);
    return reinterpret_cast<const std::uint32_t*>(row)[x];
}

// Art larger than the screen keeps only what the screen shows, pixel for
// pixel the same as those of the whole picture.
TEST(Art, ArtLargerThanTheScreenKeepsThePieceTheScreenShowsWithTheWholePicturesPixels) {
    ArtLibrary wholeLibrary(testing::fixtureArt()), pieceLibrary(testing::fixtureArt());
    const auto whole = wholeLibrary.get("gradient.svg");
    const auto piece = pieceLibrary.get("gradient.svg");
    DrawList drawn;
    const Matrix toScreen{2, 0, 0, 2, -250, -90};
    const Raster& all = whole->rasterFor(Painter(drawn, 2, 2000, 2000, 1), toScreen, 2, {});
    const Raster& part = piece->rasterFor(Painter(drawn, 2, 160, 120, 1), toScreen, 2, {});
    EXPECT_LT(part.bytes() * 3, all.bytes());
    ASSERT_TRUE(part.localRect().intersects(all.localRect()));
    const PixelOffset at = part.offset();
    for (int y = 0; y < part.pixelHeight(); ++y) {
        for (int x = 0; x < part.pixelWidth(); ++x) {
            ASSERT_EQ(pixelOf(part, x, y), pixelOf(all, x + at.x, y + at.y)) << x << "," << y;
        }
    }
    // The screen's own pixels map to the piece, with room to spare.
    const Rect shownLocal = toScreen.inverted().mapRect({0, 0, 160, 120});
    const Rect kept = part.localRect();
    EXPECT_LE(kept.x, shownLocal.x);
    EXPECT_LE(kept.y, shownLocal.y);
    EXPECT_GE(kept.right(), shownLocal.right());
    EXPECT_GE(kept.bottom(), shownLocal.bottom());
}

}  // namespace
}  // namespace kelvorn
