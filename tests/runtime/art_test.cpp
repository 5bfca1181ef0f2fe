// What the art loader refuses and how it draws art of any size: it reads
// files below its root only, of a bounded size, refuses documents that
// reach out of themselves or cost without bound, and draws art too large
// for one raster at a lower scale.
#include "runtime/art.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cairo.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace kelvorn {
namespace {

namespace fs = std::filesystem;

const std::string kRedSquare =
    "<svg xmlns='http://www.w3.org/2000/svg' width='10' height='10'>"
    "<rect id='r' width='10' height='10' fill='#ff0000'/></svg>";

class ArtFiles : public ::testing::Test {
  protected:
    fs::path dir = fs::temp_directory_path() / ("kelvorn-art-" + std::to_string(getpid()));
    fs::path root = dir / "art";
    ArtLibrary library{root.string()};

    void SetUp() override {
        fs::create_directories(root / "folder");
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
            for (int x = 0; x < raster.pixelWidth(); ++x) red += (row[x] >> 16 & 0xff) > 128;
        }
        return red;
    }
};

TEST_F(ArtFiles, OnlyFilesBelowTheRootAreRead) {
    put("inside.svg", kRedSquare);
    EXPECT_NO_THROW(library.get("inside.svg#r"));
    const std::string outside = (dir / "outside.svg").string();
    for (const std::string& reference :
         {std::string("../outside.svg"), outside, std::string("folder"), std::string("#r")}) {
        SCOPED_TRACE(reference);
        EXPECT_THROW(library.get(reference), ArtError);
    }
}

TEST_F(ArtFiles, AFileLargerThanTheBoundIsRefusedUnread) {
    put("huge.svg", kRedSquare);
    fs::resize_file(root / "huge.svg", ArtLibrary::kMaxFileBytes + 1);  // sparse: no disk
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
    for (int level = 1; level <= depth; ++level) {
        svg += "<g id='l" + std::to_string(level) + "'>";
        for (int i = 0; i < 10; ++i) svg += "<use href='#l" + std::to_string(level - 1) + "'/>";
        svg += "</g>";
    }
    return svg + "</defs><use href='#l" + std::to_string(depth) + "'/></svg>";
}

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
        ArtLibrary fresh(root.string());
        EXPECT_THROW(fresh.get("refused.svg"), ArtError);
    }
    put("reuses.svg", reusesOfReuses(3));
    EXPECT_NO_THROW(library.get("reuses.svg"));
}

TEST_F(ArtFiles, AnIdOfAnyLengthIsReadWithoutRecursion) {
    put("long_id.svg", "<svg xmlns='http://www.w3.org/2000/svg'><rect id='" +
                           std::string(1 << 20, 'a') + "' width='4' height='4'/></svg>");
    EXPECT_EQ(library.get("long_id.svg")->bounds(), (Rect{0, 0, 4, 4}));
}

struct Drawn {
    const char* what;
    double side;
    double scale;
};

TEST_F(ArtFiles, ArtOfAnySizeAtAnyScaleIsDrawnWholeWithinTheRasterBounds) {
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
        const Raster& raster = art->rasterAt(c.scale);
        EXPECT_LE(raster.pixelWidth() * raster.pixelHeight(), 1 << 24);
        EXPECT_GT(raster.pixelWidth(), 0);
        const Rect covered = raster.localRect();
        EXPECT_LE(covered.x, 0);
        EXPECT_GE(covered.right(), c.side);
        EXPECT_GE(covered.bottom(), c.side);
        EXPECT_GT(redPixels(raster), 0);
        EXPECT_EQ(&art->rasterAt(c.scale), &raster);
    }
}

TEST_F(ArtFiles, ArtDrawnFarBeyondTheDesignAreaIsRefused) {
    put("far.svg",
        "<svg xmlns='http://www.w3.org/2000/svg'><rect x='1e12' width='8' height='8'/></svg>");
    EXPECT_THROW(library.get("far.svg"), ArtError);
}

}  // namespace
}  // namespace kelvorn
