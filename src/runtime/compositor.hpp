// The software compositor: draws the display list into a screen-sized cairo
// image surface. The 640 x 960 design area is scaled uniformly to fit the
// screen whole and centred; what lies outside it stays visible. Each frame
// repaints only the area where its pictures differ from the last frame's, so
// a still screen costs a walk of the display list and nothing more.
//
// A turned or scaled picture whose transform changed since the frame one
// tick before is drawn with the nearest pixel, which costs a fraction of
// filtering; the first frame it stands still draws it filtered again. A
// frame where nothing moves is therefore always drawn at full quality.
#pragma once

#include <cairo.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "runtime/color_tint.hpp"
#include "runtime/draw_list.hpp"
#include "runtime/geometry.hpp"
#include "runtime/resting_pictures.hpp"

namespace kelvorn {

class DisplayObject;
class Painter;
class Stage;

class Compositor {
  public:
    Compositor(int screenWidth, int screenHeight);
    ~Compositor();
    Compositor(const Compositor&) = delete;
    Compositor& operator=(const Compositor&) = delete;

    void resize(int screenWidth, int screenHeight);
    int screenWidth() const { return width_; }
    int screenHeight() const { return height_; }
    // Screen pixels per design unit.
    double scale() const { return designToScreen_.a; }
    const Matrix& designToScreen() const { return designToScreen_; }
    Point screenToDesign(Point screen) const { return designToScreen_.inverted().apply(screen); }

    void render(const Stage& stage);
    // Draws the pictures the last render showed moving as they look at rest.
    void settle();
    // The next render repaints the whole screen.
    void invalidate() { repaintAll_ = true; }
    cairo_surface_t* surface() const { return surface_; }
    // Number of pictures the last frame holds.
    int lastDrawCount() const { return static_cast<int>(current_.size()); }
    // The screen pixels the last render repainted; empty when it changed nothing.
    const Damage& lastDamage() const { return damage_; }
    // The memory of the screen-pixel copies of filtered pictures at rest.
    std::size_t restingBytes() const { return resting_.bytes(); }
    // Writes the last frame as it looks at rest.
    bool writePng(const std::string& path);

  private:
    void markMoving();
    void repaintDamage();
    void draw(const DisplayObject& object, const Matrix& parent, double parentAlpha,
              const ColorTint& parentTint, Painter& painter);

    int width_ = 0;
    int height_ = 0;
    Matrix designToScreen_;
    cairo_surface_t* surface_ = nullptr;
    cairo_t* cr_ = nullptr;
    DrawList current_;
    DrawList previous_;
    Damage damage_;
    RestingPictures resting_;
    bool repaintAll_ = true;
    unsigned background_ = 0;
    bool rendered_ = false;
    std::uint64_t lastTick_ = 0;
};

}  // namespace kelvorn
