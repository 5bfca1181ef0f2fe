/*
 * Draws pictures that stay still from ready-made pixel copies, so that repeated frames only need a
 * plain blit. paint() makes a copy on first sight of an item and reuses it while the item matches;
 * keepOnly() drops copies that the current draw list no longer needs. Each copy owns its cairo
 * surface, which keepOnly() and clear() release.
 */
#include "runtime/resting_pictures.hpp"

#include <algorithm>
#include <cmath>

namespace kelvorn {

void RestingPictures::paint(cairo_t* cr, const DrawItem& item, const Rect& screen) {
    // The match does not look at `screen`, so a copy keeps the clipping of the call that made it
    // until it is dropped.
    auto copy = std::find_if(copies_.begin(), copies_.end(),
                             [&item](const Copy& c) { return c.shows(item); });
    if (copy == copies_.end()) {
        // The picture's box is whole pixels; what lies off the screen is never shown.
        const Rect box = item.screenRect.intersected(screen);
        if (box.empty()) return;
        const int x = static_cast<int>(std::floor(box.x)), y = static_cast<int>(std::floor(box.y));
        // Edges round outward: a box from 10.3 to 20.2 starts at 10 and is 11 pixels wide. The
        // translation below then puts the item on the same pixels it would cover on the screen.
        cairo_surface_t* pixels = cairo_image_surface_create(
            CAIRO_FORMAT_ARGB32, static_cast<int>(std::ceil(box.right())) - x,
            static_cast<int>(std::ceil(box.bottom())) - y);
        cairo_t* drawn = cairo_create(pixels);
        cairo_translate(drawn, -x, -y);
        paintItem(drawn, item);
        cairo_destroy(drawn);
        cairo_surface_flush(pixels);
        copies_.push_back({item.rasterId, item.toScreen, item.alpha, x, y, pixels});
        // push_back() may have moved the vector's storage, so the iterator is taken afresh.
        copy = copies_.end() - 1;
    }
    cairo_set_source_surface(cr, copy->pixels, copy->x, copy->y);
    cairo_paint(cr);
}

void RestingPictures::keepOnly(const DrawList& shown) {
    std::erase_if(copies_, [&shown](const Copy& c) {
        const bool kept = std::any_of(shown.begin(), shown.end(), [&c](const DrawItem& item) {
            // An item that has begun to move does not keep its copy alive, even if it still
            // matches.
            return !item.moving && c.shows(item);
        });
        if (!kept) cairo_surface_destroy(c.pixels);
        return !kept;
    });
}

void RestingPictures::clear() {
    for (const Copy& c : copies_) cairo_surface_destroy(c.pixels);
    copies_.clear();
}

std::size_t RestingPictures::bytes() const {
    std::size_t total = 0;
    for (const Copy& c : copies_) {
        total += static_cast<std::size_t>(cairo_image_surface_get_stride(c.pixels)) *
                 static_cast<std::size_t>(cairo_image_surface_get_height(c.pixels));
    }
    return total;
}

}  // namespace kelvorn
