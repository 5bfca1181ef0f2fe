// The ingredient gauge: a bar that fills from its bottom and the stock as a
// percentage in three digit clips, right-aligned without leading zeros.
#pragma once

#include "runtime/library.hpp"
#include "runtime/movie_clip.hpp"

namespace kelvorn::game {

class SozaiGauge : public MovieClip {
  public:
    SozaiGauge(Library& library, const Symbol& symbol);

    // Takes the stock's maximum and the full bar's height from its owner.
    template <class Owner>
    void _start(const Owner& parentMC) {
        SOZAI_MAX = parentMC.SOZAI_MAX;
        SOZAI_GAUGE_HEIGHT = parentMC.SOZAI_GAUGE_HEIGHT;
    }
    // Shows an amount of 0..SOZAI_MAX (anything else keeps the last look);
    // with tenmetsuFlg a growing bar blinks.
    void _display(double sozaiNokori, bool tenmetsuFlg);

    // The bar's drawn height in pixels.
    double barHeight() const;

    double SOZAI_MAX = 2000;
    double SOZAI_GAUGE_HEIGHT = 400;

  private:
    void showDigits(int percent);

    MovieClip& bar_;
    MovieClip& keta100_;
    MovieClip& keta10_;
    MovieClip& keta1_;
    double naturalHeight_;
};

}  // namespace kelvorn::game
