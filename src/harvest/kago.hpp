// The basket: it shows a count in three digit clips kept centred on it.
#pragma once

#include "runtime/library.hpp"
#include "runtime/movie_clip.hpp"

namespace kelvorn::game {

class Kago : public MovieClip {
  public:
    static constexpr int suujiWidth = 65;

    Kago(Library& library, const Symbol& symbol);
    // Nothing for n < 0.
    void _display(int n);

  private:
    MovieClip& keta100_;
    MovieClip& keta10_;
    MovieClip& keta1_;
};

}  // namespace kelvorn::game
