// A drawn picture in a cairo image surface, with its pixels per design unit
// and where its pixels lie. A picture larger than the screen may keep only
// the part the screen shows: its pixels are then a piece of the whole
// picture's grid, `offset` pixels from the grid's top-left corner, which
// lies at the local point `origin`. Tinted copies are cached.
#pragma once

#include <cairo.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "runtime/color_tint.hpp"
#include "runtime/geometry.hpp"

namespace kelvorn {

struct PixelOffset {
    int x = 0;
    int y = 0;
    friend bool operator==(const PixelOffset&, const PixelOffset&) = default;
};

class Raster {
  public:
    // Takes ownership of the surface.
    Raster(cairo_surface_t* surface, Point origin, double scale, PixelOffset offset = {});
    ~Raster();
    Raster(const Raster&) = delete;
    Raster& operator=(const Raster&) = delete;

    cairo_surface_t* surface() const { return surface_; }
    // Unique for the life of the process, unlike the address, which a new
    // picture may reuse once this one is gone.
    std::uint64_t id() const { return id_; }
    // The local point of the whole picture's top-left pixel corner.
    Point origin() const { return origin_; }
    // Where these pixels lie in the whole picture's grid.
    PixelOffset offset() const { return offset_; }
    double scale() const { return scale_; }
    int pixelWidth() const;
    int pixelHeight() const;
    // The local rectangle the pixels cover.
    Rect localRect() const;
    // The memory of the pixels, with the tinted copies kept.
    std::size_t bytes() const;
    // Alpha (0-255) of the pixel under a local point; 0 outside.
    int alphaAt(Point local) const;
    // Whether every pixel is opaque (found on first asking).
    bool opaque() const;
    // This picture with the tint applied; the identity tint gives this one.
    const Raster& tinted(const ColorTint& tint) const;

    // An empty ARGB surface of the given pixel size, cleared to transparent.
    static cairo_surface_t* newSurface(int width, int height);

  private:
    static constexpr std::size_t kTintCacheSize = 4;
    cairo_surface_t* surface_;
    std::uint64_t id_;
    Point origin_;
    double scale_;
    PixelOffset offset_;
    mutable std::vector<std::pair<ColorTint, std::unique_ptr<Raster>>> tints_;
    mutable std::size_t nextTintSlot_ = 0;
    enum class Opacity : std::uint8_t { Unknown, Opaque, Translucent };
    mutable Opacity opacity_ = Opacity::Unknown;
};

}  // namespace kelvorn
