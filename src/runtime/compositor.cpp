/*
 * Flattens the stage's tree into a list of pictures, works out which screen area changed and
 * repaints that area from back to front. render() swaps the last list into previous_, collects a
 * new one through draw(), flags moving pictures, gathers the damage and hands over to
 * repaintDamage(). settle() reuses that last step for the flagged pictures alone. The order
 * matters, because the flags decide how repaintDamage() draws a picture and the damage decides
 * where.
 */
#include "runtime/compositor.hpp"

#include <algorithm>
#include <cmath>
#include <iterator>

#include "runtime/container.hpp"
#include "runtime/moving_blit.hpp"
#include "runtime/painter.hpp"
#include "runtime/stage.hpp"

namespace kelvorn {

namespace {

// Frames are numbered across every compositor, so art drawn by several (as
// tests do) is stamped by one clock.
std::uint64_t nextFrameNumber() {
    static std::uint64_t frames = 0;
    // Counted up before it is returned, so the first frame is number 1.
    return ++frames;
}

}  // namespace

Compositor::Compositor(int screenWidth, int screenHeight) {
    resize(screenWidth, screenHeight);
}

Compositor::~Compositor() {
    cairo_destroy(cr_);
    cairo_surface_destroy(surface_);
}

void Compositor::resize(int screenWidth, int screenHeight) {
    if (cr_ != nullptr) {
        cairo_destroy(cr_);
        cairo_surface_destroy(surface_);
    }
    width_ = std::max(screenWidth, 1);
    height_ = std::max(screenHeight, 1);
    surface_ = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width_, height_);
    cr_ = cairo_create(surface_);
    // The next render() swaps this emptied list into previous_, so no picture is compared with its
    // place on the old surface or marked moving.
    current_.clear();
    resting_.clear();
    repaintAll_ = true;
    // The smaller ratio makes both sides fit, and the space left over is halved. A 1280 x 960
    // screen gives min(2, 1) = 1, with offsets of 320 and 0.
    const double s = std::min(width_ / Stage::kDesignWidth, height_ / Stage::kDesignHeight);
    designToScreen_ = {s,
                       0,
                       0,
                       s,
                       (width_ - Stage::kDesignWidth * s) / 2,
                       (height_ - Stage::kDesignHeight * s) / 2};
}

void Compositor::render(const Stage& stage) {
    std::swap(current_, previous_);
    current_.clear();
    Painter painter(current_, scale(), width_, height_, nextFrameNumber());
    draw(stage, designToScreen_, 1.0, ColorTint{}, painter);
    // Only the very next tick counts as motion: after tick 7, a render at tick 8 marks pictures,
    // but another at 7 or a jump to 9 does not. rendered_ keeps out the first frame, which has no
    // predecessor.
    if (rendered_ && stage.tickCount() == lastTick_ + 1) markMoving();
    rendered_ = true;
    lastTick_ = stage.tickCount();

    const Rect screen{0, 0, static_cast<double>(width_), static_cast<double>(height_)};
    damage_.clear();
    if (repaintAll_ || stage.backgroundColor != background_) {
        damage_.add(screen);
    } else {
        addDamageBetween(previous_, current_, damage_);
        damage_.clipTo(screen);
    }
    repaintAll_ = false;
    background_ = stage.backgroundColor;
    repaintDamage();
    resting_.keepOnly(current_);
}

// A picture moves when the frame before showed the same raster at the same
// place in painting order under another transform. Upright pictures at their
// own scale are copied pixel for pixel either way.
void Compositor::markMoving() {
    const std::size_t common = std::min(previous_.size(), current_.size());
    for (std::size_t i = 0; i < common; ++i) {
        DrawItem& item = current_[i];
        const DrawItem& before = previous_[i];
        item.moving = !item.plainCopy && item.rasterId == before.rasterId &&
                      !(item.toScreen == before.toScreen);
    }
}

void Compositor::settle() {
    damage_.clear();
    for (DrawItem& item : current_) {
        if (!item.moving) continue;
        // Cleared before the repaint, so repaintDamage() draws the picture through resting_, and a
        // second settle() finds nothing left to do.
        item.moving = false;
        damage_.addPicture(item);
    }
    damage_.clipTo({0, 0, static_cast<double>(width_), static_cast<double>(height_)});
    repaintDamage();
}

void Compositor::repaintDamage() {
    if (damage_.empty()) return;
    cairo_save(cr_);
    for (const Rect& r : damage_.rects()) cairo_rectangle(cr_, r.x, r.y, r.width, r.height);
    cairo_clip(cr_);
    // What lies under an opaque picture that hides all of the damage (a
    // scene's background) is not drawn.
    const auto hidesDamage = [this](const DrawItem& item) {
        // A single picture has to hide every damaged rectangle; two that cover the damage between
        // them do not count.
        const auto rects = damage_.rects();
        return std::all_of(rects.begin(), rects.end(),
                           [&item](const Rect& r) { return item.hides(r); });
    };
    const auto top = std::find_if(current_.rbegin(), current_.rend(), hidesDamage);
    const bool hidden = top != current_.rend();
    // The search runs from the top down and base() points one past its match, so prev() steps back
    // onto the hiding picture, which is then drawn first.
    const auto first = hidden ? std::prev(top.base()) : current_.begin();
    if (!hidden) {
        cairo_set_source_rgb(cr_, ((background_ >> 16) & 0xff) / 255.0,
                             ((background_ >> 8) & 0xff) / 255.0, (background_ & 0xff) / 255.0);
        cairo_paint(cr_);
    }
    const Rect screen{0, 0, static_cast<double>(width_), static_cast<double>(height_)};
    for (auto at = first; at != current_.end(); ++at) {
        const DrawItem& item = *at;
        if (!damage_.intersects(item.screenRect)) continue;
        if (item.plainCopy) {
            paintItem(cr_, item);
            continue;
        }
        // Filtered pictures are drawn through cr_ and its clip. blitMoving() is given the surface
        // instead, so the damaged rectangles are passed to it one by one.
        if (!item.moving) {
            resting_.paint(cr_, item, screen);
            continue;
        }
        // The damage's rectangles do not overlap, so no pixel is drawn twice.
        for (const Rect& r : damage_.rects()) blitMoving(surface_, item, r);
    }
    cairo_restore(cr_);
    cairo_surface_flush(surface_);
}

// Paints an object's own content before its children, which gives the list its back-to-front
// order. Alpha multiplies down the tree, so 0.5 inside 0.5 is drawn at 0.25, and an object that is
// hidden or has no alpha takes its whole subtree with it.
void Compositor::draw(const DisplayObject& object, const Matrix& parent, double parentAlpha,
                      const ColorTint& parentTint, Painter& painter) {
    if (!object.visible || object.alpha <= 0) return;
    const Matrix m = parent * object.localMatrix();
    const double alpha = parentAlpha * std::min(object.alpha, 1.0);
    const ColorTint tint = object.tint.isIdentity() ? parentTint : parentTint * object.tint;
    object.paintContent(painter, m, alpha, tint);
    if (const auto* container = object.asContainer()) {
        for (const DisplayObjectPtr& child : container->children())
            draw(*child, m, alpha, tint, painter);
    }
}

bool Compositor::writePng(const std::string& path) {
    settle();
    return cairo_surface_write_to_png(surface_, path.c_str()) == CAIRO_STATUS_SUCCESS;
}

}  // namespace kelvorn
