// The software compositor: draws the display list into a screen-sized cairo
// image surface. The 640 x 960 design area is scaled uniformly to fit the
// screen whole and centred; what lies outside it stays visible.
#pragma once

#include <cairo.h>

#include <string>

#include "runtime/color_tint.hpp"
#include "runtime/geometry.hpp"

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
    cairo_surface_t* surface() const { return surface_; }
    // Number of pictures drawn in the last frame.
    int lastDrawCount() const { return lastDrawCount_; }
    bool writePng(const std::string& path) const;

  private:
    void draw(const DisplayObject& object, const Matrix& parent, double parentAlpha,
              const ColorTint& parentTint, Painter& painter);

    int width_ = 0;
    int height_ = 0;
    Matrix designToScreen_;
    cairo_surface_t* surface_ = nullptr;
    cairo_t* cr_ = nullptr;
    int lastDrawCount_ = 0;
};

}  // namespace kelvorn
