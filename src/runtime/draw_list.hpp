// The pictures of one frame in painting order, kept so the next frame can
// repaint only where something changed.
#pragma once

#include <cairo.h>

#include <array>
#include <cstdint>
#include <span>
#include <utility>
#include <vector>

#include "runtime/geometry.hpp"
#include "runtime/raster.hpp"

namespace kelvorn {

// A counted reference to a picture's pixels. The art cache may drop a
// raster (a picture drawn at many animated scales, or in many tints) while
// the frame that drew it still waits to be composited; the pixels stay
// until the last frame that holds them is gone. Counting allocates nothing.
class SurfaceRef {
  public:
    SurfaceRef() = default;
    explicit SurfaceRef(cairo_surface_t* surface)
        : surface_(surface == nullptr ? nullptr : cairo_surface_reference(surface)) {}
    SurfaceRef(const SurfaceRef& other) : SurfaceRef(other.surface_) {}
    SurfaceRef(SurfaceRef&& other) noexcept : surface_(std::exchange(other.surface_, nullptr)) {}
    SurfaceRef& operator=(SurfaceRef other) noexcept {
        std::swap(surface_, other.surface_);
        return *this;
    }
    ~SurfaceRef() {
        if (surface_ != nullptr) cairo_surface_destroy(surface_);
    }
    cairo_surface_t* get() const { return surface_; }

  private:
    cairo_surface_t* surface_ = nullptr;
};

struct DrawItem {
    SurfaceRef surface;
    std::uint64_t rasterId = 0;
    Matrix toScreen;  // the raster's pixels to screen pixels
    double alpha = 1;
    bool plainCopy = false;
    // A plain copy at full alpha of pixels that are all opaque: it hides what
    // lies under it and may be copied without blending.
    bool opaqueCopy = false;
    // Drawn with the nearest pixel instead of filtered while its transform
    // changes from frame to frame; the frame it comes to rest redraws it filtered.
    bool moving = false;
    Rect screenRect;  // every screen pixel the picture may touch

    bool sameDrawing(const DrawItem& o) const {
        return rasterId == o.rasterId && alpha == o.alpha && plainCopy == o.plainCopy &&
               moving == o.moving && toScreen == o.toScreen;
    }
    // Whether an opaque copy hides every pixel of `r`.
    bool hides(const Rect& r) const;
    // Whether the picture is turned or sheared on the screen.
    bool rotated() const { return toScreen.b != 0 || toScreen.c != 0; }
};

using DrawList = std::vector<DrawItem>;

// A screen area as a few rectangles that do not overlap: changes far apart
// (a gauge in a corner, the mill in the middle) stay apart instead of uniting
// into one box that would repaint most of the screen, and a turning picture
// is a stack of bands that follow its outline.
class Damage {
  public:
    static constexpr std::size_t kMaxRects = 32;
    // Turned pictures are cut into bands at multiples of this many screen
    // pixels, so the bands of one picture in two frames fall on the same rows
    // and unite row by row.
    static constexpr double kBandHeight = 32;

    void add(const Rect& r);
    // The screen pixels the picture may touch: its box, or bands that follow
    // its outline while it turns.
    void addPicture(const DrawItem& item);
    void clear() { count_ = 0; }
    bool empty() const { return count_ == 0; }
    std::span<const Rect> rects() const { return {rects_.data(), count_}; }
    bool intersects(const Rect& r) const;
    // Drops what lies outside `area`.
    void clipTo(const Rect& area);

  private:
    void insert(Rect r);
    std::array<Rect, kMaxRects> rects_{};
    std::size_t count_ = 0;
};

// The screen area whose pixels may differ between two frames: wherever the
// pictures at the same place in painting order differ, both pictures' areas.
// A pixel outside it is covered by the same pictures in the same order.
void addDamageBetween(const DrawList& before, const DrawList& after, Damage& damage);

// Draws a picture at rest, filtered unless it is a plain copy.
void paintItem(cairo_t* cr, const DrawItem& item);

}  // namespace kelvorn
