// The pictures of one frame in painting order, kept so the next frame can
// repaint only where something changed.
#pragma once

#include <cairo.h>

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "runtime/geometry.hpp"
#include "runtime/raster.hpp"

namespace kelvorn {

struct DrawItem {
    const Raster* raster = nullptr;  // valid only during the frame that drew it
    std::uint64_t rasterId = 0;
    Matrix toScreen;  // the raster's pixels to screen pixels
    double alpha = 1;
    bool plainCopy = false;
    Rect screenRect;  // every screen pixel the picture may touch

    bool sameDrawing(const DrawItem& o) const {
        return rasterId == o.rasterId && alpha == o.alpha && plainCopy == o.plainCopy &&
               toScreen == o.toScreen;
    }
};

using DrawList = std::vector<DrawItem>;

// A screen area as a few rectangles: changes far apart (a gauge in a corner,
// the mill in the middle) stay apart instead of uniting into one box that
// would repaint most of the screen.
class Damage {
  public:
    static constexpr std::size_t kMaxRects = 8;

    void add(const Rect& r);
    void clear() { count_ = 0; }
    bool empty() const { return count_ == 0; }
    std::span<const Rect> rects() const { return {rects_.data(), count_}; }
    bool intersects(const Rect& r) const;
    // Drops what lies outside `area`.
    void clipTo(const Rect& area);

  private:
    void mergeTouching(std::size_t keep);
    std::array<Rect, kMaxRects> rects_{};
    std::size_t count_ = 0;
};

// The screen area whose pixels may differ between two frames: wherever the
// pictures at the same place in painting order differ, both pictures' areas.
// A pixel outside it is covered by the same pictures in the same order.
void addDamageBetween(const DrawList& before, const DrawList& after, Damage& damage);

void paintItem(cairo_t* cr, const DrawItem& item);

}  // namespace kelvorn
