#include "runtime/draw_list.hpp"

#include <algorithm>
#include <limits>

namespace kelvorn {

namespace {

double area(const Rect& r) {
    return r.empty() ? 0 : r.width * r.height;
}

}  // namespace

void Damage::add(const Rect& r) {
    if (!r.empty()) insert(r);
}

void Damage::insert(Rect r) {
    for (;;) {
        // Unite with any rectangle it overlaps, so that none overlap.
        bool merged = false;
        for (std::size_t i = 0; i < count_ && !merged; ++i) {
            if (!rects_[i].intersects(r)) continue;
            r = r.united(rects_[i]);
            rects_[i] = rects_[--count_];
            merged = true;
        }
        if (merged) continue;
        if (count_ < kMaxRects) {
            rects_[count_++] = r;
            return;
        }
        // Full: unite with the rectangle whose union covers least beyond the two.
        std::size_t best = 0;
        double bestWaste = 0;
        for (std::size_t i = 0; i < count_; ++i) {
            const double waste = area(rects_[i].united(r)) - area(rects_[i]) - area(r);
            if (i == 0 || waste < bestWaste) {
                best = i;
                bestWaste = waste;
            }
        }
        r = r.united(rects_[best]);
        rects_[best] = rects_[--count_];
    }
}

namespace {

// The least and greatest x of the quadrilateral's outline between two heights.
std::pair<double, double> spanBetween(const std::array<Point, 4>& quad, double top, double bottom) {
    double left = std::numeric_limits<double>::infinity();
    double right = -left;
    for (std::size_t k = 0; k < quad.size(); ++k) {
        const Point a = quad[k], b = quad[(k + 1) % quad.size()];
        if (std::max(a.y, b.y) < top || std::min(a.y, b.y) > bottom) continue;
        double t0 = 0, t1 = 1;
        if (a.y != b.y) {
            t0 = std::clamp((top - a.y) / (b.y - a.y), 0.0, 1.0);
            t1 = std::clamp((bottom - a.y) / (b.y - a.y), 0.0, 1.0);
        }
        for (const double t : {t0, t1}) {
            const double x = a.x + t * (b.x - a.x);
            left = std::min(left, x);
            right = std::max(right, x);
        }
    }
    return {left, right};
}

}  // namespace

void Damage::addPicture(const DrawItem& item) {
    // A picture at rest is repainted within its whole box: cairo's filtered
    // pixels depend slightly on where a clip cuts the picture, so a box that
    // holds all of it paints it as a full repaint would.
    if (!item.moving || !item.rotated()) {
        add(item.screenRect);
        return;
    }
    const double w = cairo_image_surface_get_width(item.surface.get());
    const double h = cairo_image_surface_get_height(item.surface.get());
    const Matrix& m = item.toScreen;
    const std::array<Point, 4> quad = {m.apply({0, 0}), m.apply({w, 0}), m.apply({w, h}),
                                       m.apply({0, h})};
    const Rect& box = item.screenRect;
    // Rows of bands on a fixed grid; within each, the outline's extent with a
    // pixel to spare on every side for filtering, as the box has.
    for (double y = std::floor(box.y / kBandHeight) * kBandHeight; y < box.bottom();
         y += kBandHeight) {
        const double top = std::max(y, box.y), bottom = std::min(y + kBandHeight, box.bottom());
        const auto [left, right] = spanBetween(quad, top - 1, bottom + 1);
        if (left > right) continue;
        const double l = std::max(std::floor(left) - 1, box.x);
        const double r = std::min(std::ceil(right) + 1, box.right());
        add({l, top, r - l, bottom - top});
    }
}

bool DrawItem::hides(const Rect& r) const {
    if (!opaqueCopy) return false;
    const double w = cairo_image_surface_get_width(surface.get());
    const double h = cairo_image_surface_get_height(surface.get());
    return r.x >= toScreen.tx && r.y >= toScreen.ty && r.right() <= toScreen.tx + w &&
           r.bottom() <= toScreen.ty + h;
}

bool Damage::intersects(const Rect& r) const {
    for (const Rect& d : rects())
        if (d.intersects(r)) return true;
    return false;
}

void Damage::clipTo(const Rect& limit) {
    std::size_t kept = 0;
    for (std::size_t i = 0; i < count_; ++i) {
        const Rect clipped = rects_[i].intersected(limit);
        if (!clipped.empty()) rects_[kept++] = clipped;
    }
    count_ = kept;
}

void addDamageBetween(const DrawList& before, const DrawList& after, Damage& damage) {
    const std::size_t common = std::min(before.size(), after.size());
    for (std::size_t i = 0; i < common; ++i) {
        if (!before[i].sameDrawing(after[i])) {
            damage.addPicture(before[i]);
            damage.addPicture(after[i]);
        }
    }
    for (std::size_t i = common; i < before.size(); ++i) damage.addPicture(before[i]);
    for (std::size_t i = common; i < after.size(); ++i) damage.addPicture(after[i]);
}

void paintItem(cairo_t* cr, const DrawItem& item) {
    const Matrix& m = item.toScreen;
    if (item.opaqueCopy) {
        // Copied, not blended: over opaque pixels the two are the same.
        cairo_save(cr);
        cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
        cairo_set_source_surface(cr, item.surface.get(), m.tx, m.ty);
        cairo_rectangle(cr, m.tx, m.ty, cairo_image_surface_get_width(item.surface.get()),
                        cairo_image_surface_get_height(item.surface.get()));
        cairo_fill(cr);
        cairo_restore(cr);
        return;
    }
    cairo_save(cr);
    const cairo_matrix_t cm{m.a, m.b, m.c, m.d, m.tx, m.ty};
    cairo_transform(cr, &cm);
    cairo_set_source_surface(cr, item.surface.get(), 0, 0);
    cairo_pattern_set_filter(cairo_get_source(cr),
                             item.plainCopy ? CAIRO_FILTER_FAST : CAIRO_FILTER_BILINEAR);
    // No clip or fill path: with the default EXTEND_NONE cairo already limits
    // the work to the picture's extents, and a path would add a mask pass
    // that costs more than the picture itself when it is rotated.
    if (item.alpha >= 1) {
        cairo_paint(cr);
    } else {
        cairo_paint_with_alpha(cr, item.alpha);
    }
    cairo_restore(cr);
}

}  // namespace kelvorn
