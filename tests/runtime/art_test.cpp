// Art loading, what the loader refuses, the raster budget, the pieces kept
// of art larger than the screen, and art of any size drawn within the
// raster bounds: the loader reads files below its root only, of a bounded
// size, refuses documents that reach out of themselves or cost without
// bound, and draws art too large for one raster at a lower scale.
#include "runtime/art.hpp"

#include <cairo.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "runtime/compositor.hpp"
#include "runtime/debug_log.hpp"
#include "runtime/painter.hpp"
#include "runtime/stage.hpp"
#include "test_support.hpp"

namespace kelvorn {
namespace {

// Tests call takeDebugLog() before the step they check, so that lines logged earlier are not
// matched here.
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
            // Many placements may share one source, so the set lets each be measured once.
            if (p.kind != ContentKind::Art || !seen.insert(p.source).second) continue;
            EXPECT_FALSE(library.art().get(p.source)->bounds().empty()) << p.source;
        }
    }
    // Without this the test would pass on an asset folder in which no symbols were found.
    EXPECT_GT(seen.size(), 100u);
    EXPECT_FALSE(logged("art: ")) << "a file did not parse";
}

TEST(Art, ArtThatDoesNotParseShowsNothingAndIsReported) {
    takeDebugLog();
    Library library = testing::libraryFrom("");
    const auto art = library.newArt("unclosed.svg#a");  // the id is there; the file is broken
    // Asking for the bounds is what parses the file, so the report can be looked for only after
    // this line.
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
        // Starting from 0 lets the small screen set the budget: 3 screens of 64 x 96 pixels at 4
        // bytes make 73,728 bytes. A cache left at its minimum would hold both pictures and drop
        // neither.
        cache().setBudget(0);  // the screen sizes it
        for (auto& picture : {first, second}) {
            // At 0.1 pixels per design unit, a scale of 40 draws the art at 4 pixels per unit of
            // its own.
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
    // The first picture was last drawn in the frame above, so it has now gone undrawn for one
    // frame fewer than the limit and must still be held, although the cache is over budget.
    scene.frames(static_cast<int>(RasterCache::kKeepFrames) - 1);
    EXPECT_EQ(scene.cache().bytes(), both) << "a picture drawn lately may come back";
    // These frames take it past the limit. The second picture is still drawn in each of them, so
    // it stays.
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
    // Hidden before the first frame, the second picture never gets a raster, so the byte count
    // below is that of the first picture alone.
    scene.second->visible = false;
    scene.frames(1);
    const std::size_t plain = scene.cache().bytes();
    scene.first->tint = ColorTint::toward(0x00ff00, 0.5);
    scene.frames(1);
    // The tinted copy has the same size as the plain raster and is held beside it, so both must
    // weigh on the budget.
    EXPECT_EQ(scene.cache().bytes(), 2 * plain);
}

TEST(RasterCache, IsSizedForTheLargestScreenDrawnTo) {
    RasterCache fresh;
    fresh.fitScreen(64, 96);
    // Three such screens need only 73,728 bytes, which does not lift the budget above its minimum.
    EXPECT_EQ(fresh.budget(), RasterCache::kMinimumBudget) << "however small the screen";
    TwoPictures scene;
    scene.frames(1);
    // The same screen gives the bare 73,728 bytes here, because TwoPictures set the budget to 0
    // first.
    EXPECT_EQ(scene.cache().budget(), static_cast<std::size_t>(3 * 64 * 96 * 4));
    scene.first->scaleX = scene.first->scaleY = 1;
    scene.second->visible = false;
    Compositor large(2000, 3000);
    large.render(scene.stage);
    EXPECT_EQ(scene.cache().budget(),
              static_cast<std::size_t>(RasterCache::kScreensOfPixels * 2000 * 3000 * 4));
}

// The stride is in bytes, so the row is found on the byte pointer before the cast to 32-bit
// pixels. Nothing checks x and y: they must lie within the raster.
std::uint32_t pixelOf(const Raster& raster, int x, int y) {
    cairo_surface_t* s = raster.surface();
    const auto* row = cairo_image_surface_get_data(s) + y * cairo_image_surface_get_stride(s);
    return reinterpret_cast<const std::uint32_t*>(row)[x];
}

// Art larger than the screen keeps only what the screen shows, pixel for
// pixel the same as those of the whole picture.
TEST(Art, ArtLargerThanTheScreenKeepsThePieceTheScreenShowsWithTheWholePicturesPixels) {
    // Each library has a cache of its own. With a shared one, the raster made for the first
    // request could be handed out for the second, and the comparison would prove nothing.
    ArtLibrary wholeLibrary(testing::fixtureArt()), pieceLibrary(testing::fixtureArt());
    const auto whole = wholeLibrary.get("gradient.svg");
    const auto piece = pieceLibrary.get("gradient.svg");
    DrawList drawn;
    // Doubles the art and moves its point (125, 45) to the screen's corner. The 160 x 120 screen
    // then shows x from 125 to 205 and y from 45 to 105 of the art.
    const Matrix toScreen{2, 0, 0, 2, -250, -90};
    const Raster& all = whole->rasterFor(Painter(drawn, 2, 2000, 2000, 1), toScreen, 2, {});
    const Raster& part = piece->rasterFor(Painter(drawn, 2, 160, 120, 1), toScreen, 2, {});
    EXPECT_LT(part.bytes() * 3, all.bytes());
    ASSERT_TRUE(part.localRect().intersects(all.localRect()));
    // The offset says where the piece begins in the whole picture's pixel grid, so pixel (x, y) of
    // the piece is compared with (x + at.x, y + at.y) of the whole. The pixels can be equal only
    // if both are drawn on the same grid.
    const PixelOffset at = part.offset();
    for (int y = 0; y < part.pixelHeight(); ++y) {
        for (int x = 0; x < part.pixelWidth(); ++x) {
            ASSERT_EQ(pixelOf(part, x, y), pixelOf(all, x + at.x, y + at.y)) << x << "," << y;
        }
    }
    // The screen's own pixels map to the piece, with room to spare.
    const Rect shownLocal = toScreen.inverted().mapRect({0, 0, 160, 120});
    // The piece may reach past the screen on any side but must not fall short of it, or the screen
    // would show a gap.
    const Rect kept = part.localRect();
    EXPECT_LE(kept.x, shownLocal.x);
    EXPECT_LE(kept.y, shownLocal.y);
    EXPECT_GE(kept.right(), shownLocal.right());
    EXPECT_GE(kept.bottom(), shownLocal.bottom());
}

namespace fs = std::filesystem;

const std::string kRedSquare =
    "<svg xmlns='http://www.w3.org/2000/svg' width='10' height='10'>"
    "<rect id='r' width='10' height='10' fill='#ff0000'/></svg>";

class ArtFiles : public ::testing::Test {
  protected:
    // The process id keeps test processes that run at the same time out of each other's files.
    fs::path dir = fs::temp_directory_path() / ("kelvorn-art-" + std::to_string(getpid()));
    fs::path root = dir / "art";
    // Members are built in the order declared, so dir must come before root and root before this.
    // The library is built before SetUp creates the folder, so tests may add files right up to the
    // call of get().
    ArtLibrary library{root.string()};

    void SetUp() override {
        fs::create_directories(root / "folder");
        // Written beside the root, not in it: a valid file that can be refused only for where it
        // lies.
        write(dir / "outside.svg", kRedSquare);
        cairo_surface_t* red = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 10, 10);
        cairo_t* cr = cairo_create(red);
        cairo_set_source_rgb(cr, 1, 0, 0);
        cairo_paint(cr);
        cairo_destroy(cr);
        cairo_surface_write_to_png(red, (root / "red.png").c_str());
        cairo_surface_destroy(red);
    }
    void TearDown() override { fs::remove_all(dir); }

    static void write(const fs::path& file, const std::string& text) {
        // The stream is a temporary that closes at the end of the statement, so the text is on
        // file before the library reads it.
        std::ofstream(file, std::ios::binary) << text;
    }
    void put(const std::string& name, const std::string& text) { write(root / name, text); }

    static int redPixels(const Raster& raster) {
        int red = 0;
        cairo_surface_t* s = raster.surface();
        const unsigned char* data = cairo_image_surface_get_data(s);
        for (int y = 0; y < raster.pixelHeight(); ++y) {
            const auto* row = reinterpret_cast<const std::uint32_t*>(
                data + y * cairo_image_surface_get_stride(s));
            // Bits 16 to 23 of an ARGB32 pixel hold red. Colour is premultiplied by alpha, so red
            // at an edge counts only where it covers more than half of the pixel.
            for (int x = 0; x < raster.pixelWidth(); ++x) red += (row[x] >> 16 & 0xff) > 128;
        }
        return red;
    }
};

TEST_F(ArtFiles, OnlyFilesBelowTheRootAreRead) {
    put("inside.svg", kRedSquare);
    EXPECT_NO_THROW(library.get("inside.svg#r"));
    const std::string outside = (dir / "outside.svg").string();
    // Tries a path that climbs out, an absolute path, a folder that does exist below the root, and
    // an id with no file name.
    for (const std::string& reference :
         {std::string("../outside.svg"), outside, std::string("folder"), std::string("#r")}) {
        SCOPED_TRACE(reference);
        EXPECT_THROW(library.get(reference), ArtError);
    }
}

TEST_F(ArtFiles, AFileLargerThanTheBoundIsRefusedUnread) {
    put("huge.svg", kRedSquare);
    fs::resize_file(root / "huge.svg", ArtLibrary::kMaxFileBytes + 1);  // sparse: no disk
    // The exception is caught by hand because its message is checked as well. That message spells
    // out 4 MiB, so it has to change along with kMaxFileBytes.
    try {
        library.get("huge.svg");
        FAIL() << "accepted";
    } catch (const ArtError& e) {
        EXPECT_EQ(std::string(e.what()), (root / "huge.svg").string() + ": larger than 4 MiB");
    }
}

// Each level reuses the one below ten times: 10^depth elements drawn.
std::string reusesOfReuses(int depth) {
    std::string svg = "<svg xmlns='http://www.w3.org/2000/svg'><defs><rect id='l0' width='1'/>";
    // The document grows by ten elements a level while the drawing grows tenfold: depth 6 is 60
    // reuses in the text but 1,000,000 rectangles drawn, so the size of the file says nothing
    // about its cost.
    for (int level = 1; level <= depth; ++level) {
        svg += "<g id='l" + std::to_string(level) + "'>";
        for (int i = 0; i < 10; ++i) svg += "<use href='#l" + std::to_string(level - 1) + "'/>";
        svg += "</g>";
    }
    return svg + "</defs><use href='#l" + std::to_string(depth) + "'/></svg>";
}

// The steps of 37 and 91 wrap at 640 and 960, so the lines keep crossing the area: corner 17 is at
// (629, 587) and corner 18 at (26, 678). With 2000 corners there are about two million pairs of
// lines that may cross.
std::string zigzag(int corners) {
    std::string d;
    for (int i = 0; i < corners; ++i)
        d += " L" + std::to_string(i * 37 % 640) + " " + std::to_string(i * 91 % 960);
    return d;
}

struct Refused {
    const char* what;
    std::string document;
};

TEST_F(ArtFiles, DocumentsThatReachOutOrCostWithoutBoundAreRefused) {
    put("inside.svg", kRedSquare);
    const std::string svg =
        "<svg xmlns='http://www.w3.org/2000/svg' "
        "xmlns:xlink='http://www.w3.org/1999/xlink' width='40' height='40'>";
    // The image and the SVG that these documents refer to do exist below the root, so a refusal is
    // not due to a missing file. The costly ones are short texts with huge results: a circle of
    // radius 900000 is about 5.65 million units round, which at 5 units for a dash and its gap
    // makes over 1.1 million dashes.
    const Refused cases[] = {
        {"an image beside it", svg + "<image width='10' height='10' href='red.png'/></svg>"},
        {"an image by address", svg + "<image width='9' height='9' xlink:href='file://" +
                                    (root / "red.png").string() + "'/></svg>"},
        {"an element of another file", svg + "<use href='inside.svg#r'/></svg>"},
        {"a paint of another file",
         svg + "<rect width='9' height='9' fill='url(inside.svg#r)'/></svg>"},
        {"a style sheet", "<?xml-stylesheet href='red.css'?>" + svg + "</svg>"},
        {"an entity", "<!DOCTYPE svg [<!ENTITY e SYSTEM 'inside.svg'>]>" + svg + "&e;</svg>"},
        {"styles", svg + "<rect width='9' height='9' style='fill:red'/></svg>"},
        {"a filter", svg + "<filter id='f'><feTurbulence numOctaves='100000'/></filter>"
                           "<rect width='9' height='9' filter='url(#f)'/></svg>"},
        {"a million reuses", reusesOfReuses(6)},
        {"an element that draws itself", svg + "<g id='g'><use href='#g'/></g></svg>"},
        {"dashes of a hundredth",
         svg + "<path d='M0 0H900000' stroke='red' stroke-dasharray='0.01'/></svg>"},
        {"a million dashes",
         svg + "<circle r='900000' stroke='red' stroke-dasharray='2 3'/></svg>"},
        {"a million dashes along a path",
         svg +
             "<path d='M0 0c0 0 0 0 5 5s9e5 0 9e5 0' stroke='red' stroke-dasharray='2 3'/></svg>"},
        {"dashes of a group", svg + "<g stroke-dasharray='5'><path d='M0 0H9'/></g></svg>"},
        {"an outline crossing itself a million times",
         svg + "<path d='M0 0" + zigzag(2000) + "'/></svg>"},
        {"a screenful of glyphs the size of the screen",
         svg + "<text font-size='900'>" + std::string(200, 'W') + "</text></svg>"},
    };
    for (const Refused& c : cases) {
        SCOPED_TRACE(c.what);
        put("refused.svg", c.document);
        // The cases share one file name, so each gets a new library that cannot hold anything from
        // the document before it.
        ArtLibrary fresh(root.string());
        EXPECT_THROW(fresh.get("refused.svg"), ArtError);
    }
    // The same shape at depth 3 draws 1000 elements and is accepted, so it is the amount that is
    // refused and not reuse within reuse.
    put("reuses.svg", reusesOfReuses(3));
    EXPECT_NO_THROW(library.get("reuses.svg"));
}

TEST_F(ArtFiles, AnIdOfAnyLengthIsReadWithoutRecursion) {
    // The id has 1,048,576 characters, which keeps the file below the 4 MiB bound, so it reaches
    // the code that reads ids.
    put("long_id.svg", "<svg xmlns='http://www.w3.org/2000/svg'><rect id='" +
                           std::string(1 << 20, 'a') + "' width='4' height='4'/></svg>");
    EXPECT_EQ(library.get("long_id.svg")->bounds(), (Rect{0, 0, 4, 4}));
}

// A red square with the given side in design units, to be drawn at the given number of pixels per
// unit.
struct Drawn {
    const char* what;
    double side;
    double scale;
};

// A raster of the art at `scale` for a screen that could show it whole.
const Raster& drawnWhole(const ArtAsset& art, double scale) {
    static DrawList unused;
    // 1,048,576 pixels a side exceeds the widest case, 640 units at scale 200, which is 128,000
    // pixels. The screen is thus never the reason for keeping only a piece.
    constexpr int kScreen = 1 << 20;
    return art.rasterFor(Painter(unused, scale, kScreen, kScreen, 1), {scale, 0, 0, scale, 0, 0},
                         scale, {});
}

TEST_F(ArtFiles, ArtOfAnySizeAtAnyScaleIsDrawnWholeWithinTheRasterBounds) {
    // The first case would need 66664 x 66664 pixels, over four billion, against a bound of
    // 16,777,216, so it has to be drawn at a lower scale. The last two would round to no pixels at
    // all and must still give a raster.
    const Drawn cases[] = {
        {"wider than cairo draws", 66664, 1},
        {"ordinary art, much enlarged", 640, 200},
        {"shown vanishingly small", 640, 1e-9},
        {"shown at scale 0", 640, 0},
    };
    for (const Drawn& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string side = std::to_string(c.side);
        put("wide.svg", "<svg xmlns='http://www.w3.org/2000/svg'><rect width='" + side +
                            "' height='" + side + "' fill='#ff0000'/></svg>");
        ArtLibrary fresh(root.string());
        const auto art = fresh.get("wide.svg");
        const Raster& raster = drawnWhole(*art, c.scale);
        EXPECT_LE(raster.pixelWidth() * raster.pixelHeight(), 1 << 24);
        EXPECT_GT(raster.pixelWidth(), 0);
        // The raster's extent is compared in the art's own units, which hold whatever scale it was
        // drawn at.
        const Rect covered = raster.localRect();
        EXPECT_LE(covered.x, 0);
        EXPECT_GE(covered.right(), c.side);
        EXPECT_GE(covered.bottom(), c.side);
        EXPECT_GT(redPixels(raster), 0);
        // Asking again must return the very same raster. If a lowered or raised scale were not
        // recognised on the next request, the art would be drawn anew each frame.
        EXPECT_EQ(&drawnWhole(*art, c.scale), &raster);
        // Hit testing goes by the art's own units, so it works at scale 0 too.
        EXPECT_TRUE(art->covers({c.side / 2, c.side / 2}));
    }
}

struct Shown {
    const char* what;
    double side;
    double scale;
    bool lowered;  // whether the raster kept is drawn below the scale asked for
};

// What the screen shows of art too large for one raster is kept at the
// scale asked for: only the whole would be too large. Art whose pixel grid
// would reach past what pixel coordinates hold is drawn at a lower scale.
TEST_F(ArtFiles, ArtTooLargeForOneRasterKeepsThePieceTheScreenShows) {
    // At scale 2 the first square is 133,328 pixels wide, but a 640 x 960 screen shows only 320 x
    // 480 units of it, which fits a raster. The second would need pixel coordinates up to 1e10,
    // beyond the 2,147,483,647 of a 32-bit integer, so its scale is lowered.
    const Shown cases[] = {
        {"wider than cairo draws", 66664, 2, false},
        {"at the edge of the design area, enlarged", 1e6, 1e4, true},
    };
    for (const Shown& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string side = std::to_string(c.side);
        put("wide.svg", "<svg xmlns='http://www.w3.org/2000/svg'><rect width='" + side +
                            "' height='" + side + "' fill='#ff0000'/></svg>");
        ArtLibrary fresh(root.string());
        const auto art = fresh.get("wide.svg");
        DrawList drawn;
        // Puts the point at half the width and a third of the height on the screen's corner. The
        // screen then lies well inside the square, with art on all sides of it.
        const Matrix toScreen{c.scale, 0, 0, c.scale, -c.side * c.scale / 2, -c.side * c.scale / 3};
        const Raster& piece =
            art->rasterFor(Painter(drawn, c.scale, 640, 960, 1), toScreen, c.scale, {});
        if (c.lowered) {
            EXPECT_LT(piece.scale(), c.scale);
        } else {
            EXPECT_EQ(piece.scale(), c.scale);
        }
        EXPECT_LE(piece.pixelWidth() * piece.pixelHeight(), 1 << 24);
        const Rect shown = toScreen.inverted().mapRect({0, 0, 640, 960});
        // This must hold for the lowered raster too: fewer pixels per unit, but still the whole of
        // what is shown.
        const Rect kept = piece.localRect();
        EXPECT_LE(kept.x, shown.x);
        EXPECT_LE(kept.y, shown.y);
        EXPECT_GE(kept.right(), shown.right());
        EXPECT_GE(kept.bottom(), shown.bottom());
        // No edge of the square is near the screen, so each pixel kept must be red. A clear one
        // would mean that part of the piece was left undrawn.
        EXPECT_EQ(redPixels(piece), piece.pixelWidth() * piece.pixelHeight());
    }
}

// Measured on first use, as every piece of art is: far art is then
// reported and shows nothing.
TEST_F(ArtFiles, ArtDrawnFarBeyondTheDesignAreaShowsNothingAndIsReported) {
    put("far.svg",
        "<svg xmlns='http://www.w3.org/2000/svg'><rect x='1e12' width='8' height='8'/></svg>");
    takeDebugLog();
    // Loading succeeds, since the position is not known until the art is measured. The call to
    // bounds() below does that and writes the report, so it must come before the log is read.
    const auto far = library.get("far.svg");
    EXPECT_TRUE(far->bounds().empty());
    EXPECT_TRUE(logged("far.svg: drawn beyond 1000000 units"));
    // This point is the middle of the square as the file places it, yet art that shows nothing
    // must not take touches either.
    EXPECT_FALSE(far->covers({1e12 + 4, 4}));
}

}  // namespace
}  // namespace kelvorn
