// What the art loader refuses and how it draws art of any size: it reads
// files below its root only, of a bounded size, follows no reference out of
// a document, and draws art too large for one raster at a lower scale.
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

TEST_F(ArtFiles, ReferencesToOtherFilesAreNotFollowed) {
    put("inside.svg", kRedSquare);
    const std::string absolute = "file://" + (root / "red.png").string();
    put("refers.svg",
        "<svg xmlns='http://www.w3.org/2000/svg' xmlns:xlink='http://www.w3.org/1999/xlink'"
        " width='40' height='40'>"
        "<image width='10' height='10' href='red.png'/>"
        "<image x='10' width='10' height='10' xlink:href='" +
            absolute +
            "'/>"
            "<use x='20' href='inside.svg#r'/>"
            "<use y='20' href='../outside.svg#r'/>"
            "<rect x='30' y='30' width='10' height='10' fill='#0000ff'/></svg>");
    const Raster& raster = library.get("refers.svg")->rasterAt(1);
    EXPECT_EQ(redPixels(raster), 0);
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
