// Feeds SVG documents to the art loader: the whole document and a few of
// its elements by id are loaded, measured, drawn at some scales and hit
// tested. Drawn art must cover its extent, and loading it must open no file
// but its own: files named "secret" lie beside it and above it, and every
// file the process opens while the art loads is watched.
#include <cairo.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <stdarg.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/art.hpp"
#include "runtime/draw_list.hpp"
#include "runtime/painter.hpp"
#include "support/fuzz_check.hpp"
#include "support/fuzz_temp_dir.hpp"

namespace {

using namespace kelvorn;
using kelvorn::fuzz::require;
namespace fs = std::filesystem;

bool watching = false;

void checkOpened(const char* path) {
    if (watching && path != nullptr && std::strstr(path, "secret") != nullptr) {
        std::fprintf(stderr, "art opened %s\n", path);
        require(false, "art reads no file but its own");
    }
}

template <class Open>
Open next(const char* name) {
    return reinterpret_cast<Open>(dlsym(RTLD_NEXT, name));
}

}  // namespace

// Whatever opens a file, glib or libxml2 on behalf of librsvg included,
// passes through here.
extern "C" {
int open(const char* path, int flags, ...) {
    va_list args;
    va_start(args, flags);
    const mode_t mode = (flags & (O_CREAT | O_TMPFILE)) != 0 ? va_arg(args, mode_t) : 0;
    va_end(args);
    checkOpened(path);
    static const auto real = next<int (*)(const char*, int, ...)>("open");
    return real(path, flags, mode);
}
int open64(const char* path, int flags, ...) {
    va_list args;
    va_start(args, flags);
    const mode_t mode = (flags & (O_CREAT | O_TMPFILE)) != 0 ? va_arg(args, mode_t) : 0;
    va_end(args);
    checkOpened(path);
    static const auto real = next<int (*)(const char*, int, ...)>("open64");
    return real(path, flags, mode);
}
int openat(int dir, const char* path, int flags, ...) {
    va_list args;
    va_start(args, flags);
    const mode_t mode = (flags & (O_CREAT | O_TMPFILE)) != 0 ? va_arg(args, mode_t) : 0;
    va_end(args);
    checkOpened(path);
    static const auto real = next<int (*)(int, const char*, int, ...)>("openat");
    return real(dir, path, flags, mode);
}
int openat64(int dir, const char* path, int flags, ...) {
    va_list args;
    va_start(args, flags);
    const mode_t mode = (flags & (O_CREAT | O_TMPFILE)) != 0 ? va_arg(args, mode_t) : 0;
    va_end(args);
    checkOpened(path);
    static const auto real = next<int (*)(int, const char*, int, ...)>("openat64");
    return real(dir, path, flags, mode);
}
FILE* fopen(const char* path, const char* mode) {
    checkOpened(path);
    static const auto real = next<FILE* (*)(const char*, const char*)>("fopen");
    return real(path, mode);
}
FILE* fopen64(const char* path, const char* mode) {
    checkOpened(path);
    static const auto real = next<FILE* (*)(const char*, const char*)>("fopen64");
    return real(path, mode);
}
}

namespace {

// <tmp>/secret.svg, <tmp>/art/secret.svg and secret.png, and the art's own
// file, <tmp>/art/fuzz.svg.
fs::path artRoot() {
    static const fs::path root = [] {
        const fs::path top = fuzz::processTempDir();
        fs::create_directories(top / "art");
        const std::string svg =
            "<svg xmlns='http://www.w3.org/2000/svg' width='10' height='10'>"
            "<rect id='r' width='10' height='10' fill='red'/></svg>";
        for (const fs::path& file : {top / "secret.svg", top / "art" / "secret.svg"})
            std::ofstream(file) << svg;
        cairo_surface_t* png = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 4, 4);
        cairo_surface_write_to_png(png, (top / "art" / "secret.png").c_str());
        cairo_surface_destroy(png);
        return top / "art";
    }();
    return root;
}

// The first few values of id attributes, as the art names its elements.
std::vector<std::string> someIds(std::string_view text) {
    std::vector<std::string> ids;
    for (std::size_t at = text.find("id="); at != std::string_view::npos && ids.size() < 4;
         at = text.find("id=", at + 3)) {
        if (at + 3 >= text.size()) break;
        const char quote = text[at + 3];
        if (quote != '"' && quote != '\'') continue;
        const std::size_t end = text.find(quote, at + 4);
        if (end == std::string_view::npos) break;
        ids.emplace_back(text.substr(at + 4, end - at - 4));
    }
    return ids;
}

void drawsItsExtent(const ArtAsset& art) {
    const Rect b = art.bounds();
    require(std::isfinite(b.x) && std::isfinite(b.y) && std::isfinite(b.width) &&
                std::isfinite(b.height) && b.width >= 0 && b.height >= 0,
            "the extent is a finite rectangle");
    // On a screen wider than any grid of art, so it is kept whole, and on a
    // phone's, where art larger than the screen keeps a piece.
    DrawList drawn;
    for (const double scale : {1.0, 2.0}) {
        const Matrix toScreen{scale, 0, 0, scale, -b.x * scale, -b.y * scale};
        const Raster& raster =
            art.rasterFor(Painter(drawn, scale, 1 << 23, 1 << 23, 1), toScreen, scale, {});
        const Rect covered = raster.localRect();
        require(raster.pixelWidth() > 0 && raster.pixelHeight() > 0, "a raster has pixels");
        require(covered.x <= b.x && covered.y <= b.y && covered.right() >= b.right() &&
                    covered.bottom() >= b.bottom(),
                "the raster covers the extent");
        const Raster& piece =
            art.rasterFor(Painter(drawn, scale, 640, 960, 2), toScreen, scale, {});
        require(piece.pixelWidth() > 0 && piece.pixelHeight() > 0, "a piece has pixels");
        require(static_cast<double>(piece.pixelWidth()) * piece.pixelHeight() <= 1 << 24,
                "a piece is within the raster bounds");
    }
    (void)art.covers({b.x + b.width / 2, b.y + b.height / 2});
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const fs::path root = artRoot();
    {
        std::ofstream out(root / "fuzz.svg", std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    std::vector<std::string> references{"fuzz.svg"};
    for (const std::string& id : someIds({reinterpret_cast<const char*>(data), size}))
        references.push_back("fuzz.svg#" + id);
    ArtLibrary library(root.string());
    watching = true;
    for (const std::string& reference : references) {
        try {
            drawsItsExtent(*library.get(reference));
        } catch (const ArtError&) {
        }
    }
    watching = false;
    return 0;
}
