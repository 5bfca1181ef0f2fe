// A score popup: "+1.5g" rising over the tree. Frame 1 rests; frame 2 and
// frame 14 write the text; frame 15 frees the popup for reuse while its last
// frames play out. It takes no touches.
#pragma once

#include "runtime/library.hpp"
#include "runtime/movie_clip.hpp"

namespace kelvorn {
class TextField;
}

namespace kelvorn::game {

class Tensuu : public MovieClip {
  public:
    explicit Tensuu(Library& library);

    // Shows p grams at (x, y) in the colour `rgb`.
    void show(double p, double atX, double atY, unsigned rgb);

    double point = 0;
    int stat = 0;

  private:
    void writeText();

    TextField& text_;
};

}  // namespace kelvorn::game
