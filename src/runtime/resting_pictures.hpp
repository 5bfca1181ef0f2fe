// Filtered pictures at rest, each drawn once into screen pixels and copied
// from there. cairo shades a filtered picture a level differently where a
// clip cuts it, so a frame that repaints part of a turned or scaled picture
// would not show what a full repaint shows; a copy of whole pixels is the
// same under any clip, and costs a frame less than filtering again.
#pragma once

#include <cairo.h>

#include <cstddef>
#include <cstdint>
#include <vector>

#include "runtime/draw_list.hpp"
#include "runtime/geometry.hpp"

namespace kelvorn {

class RestingPictures {
  public:
    RestingPictures() = default;
    RestingPictures(const RestingPictures&) = delete;
    RestingPictures& operator=(const RestingPictures&) = delete;
    ~RestingPictures() { clear(); }

    // Paints a filtered picture at rest through `cr`'s clip from its copy,
    // made on first use within `screen`.
    void paint(cairo_t* cr, const DrawItem& item, const Rect& screen);
    // Drops the copies of pictures the frame no longer shows.
    void keepOnly(const DrawList& shown);
    void clear();
    std::size_t bytes() const;

  private:
    struct Copy {
        std::uint64_t rasterId;
        Matrix toScreen;
        double alpha;
        int x, y;
        cairo_surface_t* pixels;
        bool shows(const DrawItem& item) const {
            return item.rasterId == rasterId && item.toScreen == toScreen && item.alpha == alpha;
        }
    };
    std::vector<Copy> copies_;
};

}  // namespace kelvorn
