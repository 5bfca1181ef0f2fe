#include "runtime/compositor.hpp"

#include <algorithm>
#include <cmath>

#include "runtime/container.hpp"
#include "runtime/painter.hpp"
#include "runtime/stage.hpp"

namespace kelvorn {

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
    const double s = std::min(width_ / Stage::kDesignWidth, height_ / Stage::kDesignHeight);
    designToScreen_ = {s,
                       0,
                       0,
                       s,
                       (width_ - Stage::kDesignWidth * s) / 2,
                       (height_ - Stage::kDesignHeight * s) / 2};
}

void Compositor::render(const Stage& stage) {
    const unsigned bg = stage.backgroundColor;
    cairo_set_source_rgb(cr_, ((bg >> 16) & 0xff) / 255.0, ((bg >> 8) & 0xff) / 255.0,
                         (bg & 0xff) / 255.0);
    cairo_paint(cr_);
    Painter painter(cr_, scale(), width_, height_);
    draw(stage, designToScreen_, 1.0, ColorTint{}, painter);
    cairo_surface_flush(surface_);
    lastDrawCount_ = painter.drawCount();
}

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

bool Compositor::writePng(const std::string& path) const {
    return cairo_surface_write_to_png(surface_, path.c_str()) == CAIRO_STATUS_SUCCESS;
}

}  // namespace kelvorn
