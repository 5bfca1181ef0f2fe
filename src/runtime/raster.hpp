// A drawn picture in a cairo image surface, with the local coordinates of its
// top-left pixel and its pixels per design unit. Tinted copies are cached.
#pragma once

#include <cairo.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "runtime/color_tint.hpp"
#include "runtime/geometry.hpp"

namespace kelvorn {

class Raster {
  public:
    // Takes ownership of the surface.
    Raster(cairo_surface_t* surface, Point origin, double scale);
    ~Raster();
    Raster(const Raster&) = delete;
    Raster& operator=(const Raster&) = delete;

    cairo_surface_t* surface() const { return surface_; }
    // Unique for the life of the process, unlike the address, which a new
    // picture may reuse once this one is gone.
    std::uint64_t id() const { return id_; }
    Point origin() const { return origin_; }
    double scale() const { return scale_; }
    int pixelWidth() const;
    int pixelHeight() const;
    // The local rectangle the pixels cover.
    Rect localRect() const;
    // Alpha (0-255) of the pixel under a local point; 0 outside.
    int alphaAt(Point local) const;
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
    mutable std::vector<std::pair<ColorTint, std::unique_ptr<Raster>>> tints_;
    mutable std::size_t nextTintSlot_ = 0;
};

}  // namespace kelvorn
