#include "runtime/draw_list.hpp"

#include <algorithm>

namespace kelvorn {

namespace {

double area(const Rect& r) {
    return r.empty() ? 0 : r.width * r.height;
}

bool touches(const Rect& a, const Rect& b) {
    return a.x <= b.right() && b.x <= a.right() && a.y <= b.bottom() && b.y <= a.bottom();
}

}  // namespace

void Damage::add(const Rect& r) {
    if (r.empty()) return;
    if (count_ == kMaxRects) {
        // Full: grow the rectangle that grows least.
        std::size_t best = 0;
        double bestGrowth = 0;
        for (std::size_t i = 0; i < count_; ++i) {
            const double growth = area(rects_[i].united(r)) - area(rects_[i]);
            if (i == 0 || growth < bestGrowth) {
                best = i;
                bestGrowth = growth;
            }
        }
        rects_[best] = rects_[best].united(r);
        mergeTouching(best);
        return;
    }
    rects_[count_++] = r;
    mergeTouching(count_ - 1);
}

// Unites the rectangle at `keep` with every one it touches, until none does.
void Damage::mergeTouching(std::size_t keep) {
    bool merged = true;
    while (merged) {
        merged = false;
        for (std::size_t i = 0; i < count_; ++i) {
            if (i == keep || !touches(rects_[i], rects_[keep])) continue;
            rects_[keep] = rects_[keep].united(rects_[i]);
            rects_[i] = rects_[--count_];
            if (keep == count_) keep = i;
            merged = true;
            break;
        }
    }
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
            damage.add(before[i].screenRect);
            damage.add(after[i].screenRect);
        }
    }
    for (std::size_t i = common; i < before.size(); ++i) damage.add(before[i].screenRect);
    for (std::size_t i = common; i < after.size(); ++i) damage.add(after[i].screenRect);
}

void paintItem(cairo_t* cr, const DrawItem& item) {
    const Matrix& m = item.toScreen;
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
