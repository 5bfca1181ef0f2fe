// A text field: Japanese text laid out once per string and style by Pango.
// In a box of fixed width, lines break between phrases (phrase_breaks.hpp).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "runtime/display_object.hpp"
#include "runtime/raster.hpp"
#include "runtime/text_style.hpp"

namespace kelvorn {

class TextField : public DisplayObject {
  public:
    explicit TextField(TextStyle style = {}, std::string text = "");
    const char* kind() const override { return "text"; }

    const std::string& text() const { return text_; }
    void setText(std::string text);
    const TextStyle& style() const { return style_; }
    void setStyle(const TextStyle& style);
    void setColor(unsigned rgb);
    void setSize(double size);
    void setAlign(TextAlign align);
    // The text of each line as laid out in the box, marks and all.
    std::vector<std::string> lines() const;

    Rect contentBounds() const override;
    void paintContent(Painter& painter, const Matrix& toScreen, double alpha,
                      const ColorTint& tint) const override;

  private:
    void invalidate();
    // Lays the text out at `scale` for its logical box, and draws it unless `draw` is false.
    std::unique_ptr<Raster> layoutAt(double scale, Rect* logical, bool draw) const;

    TextStyle style_;
    std::string text_;
    mutable bool boundsKnown_ = false;
    mutable Rect bounds_;
    mutable std::unique_ptr<Raster> raster_;
};

}  // namespace kelvorn
