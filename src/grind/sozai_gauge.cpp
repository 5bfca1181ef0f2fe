/*
 * Turns an amount of stock into a bar height and three digit frames. _start should run before
 * _display, which otherwise works with the default maximum and height. The bar is scaled from the
 * natural height measured at construction.
 */
#include "grind/sozai_gauge.hpp"

#include <cmath>

namespace kelvorn::game {

namespace {

// Digits 0..9 stand on frames 1..10, so the blank follows them.
constexpr int kBlankFrame = 11;

int digitFrame(int digit) {
    return digit + 1;
}

}  // namespace

SozaiGauge::SozaiGauge(Library& library, const Symbol& symbol)
    : MovieClip(library, symbol),
      bar_(require<MovieClip>("_in")),
      keta100_(require<MovieClip>("keta100")),
      keta10_(require<MovieClip>("keta10")),
      keta1_(require<MovieClip>("keta1")),
      // Measured on the still frame: the blink adds a flash over the bar.
      naturalHeight_(bar_.localBounds().height) {}

double SozaiGauge::barHeight() const {
    return naturalHeight_ * bar_.scaleY;
}

void SozaiGauge::_display(double v, bool tenmetsuFlg) {
    // Written as a negation so that NaN is turned away too.
    if (!(v >= 0 && v <= SOZAI_MAX)) return;
    const double h = SOZAI_GAUGE_HEIGHT / SOZAI_MAX * v;
    // Compared before the bar is rescaled, while barHeight still gives the old height. A blink
    // already running is not restarted.
    if (tenmetsuFlg && barHeight() < h && bar_.currentFrame() == 1) bar_.gotoAndPlay(2);
    if (naturalHeight_ > 0) bar_.scaleY = h / naturalHeight_;
    // In this order, so that 140 of 2000 shows 8, not 7.
    showDigits(static_cast<int>(std::ceil(v / SOZAI_MAX * 100)));
}

void SozaiGauge::showDigits(int p) {
    const int hundreds = p / 100;
    const int tens = (p % 100) / 10;
    const int ones = p - 100 * hundreds - 10 * tens;
    keta100_.gotoAndStop(kBlankFrame);
    keta10_.gotoAndStop(kBlankFrame);
    keta1_.gotoAndStop(digitFrame(ones));
    // 100 shows a zero in the tens, while 7 leaves both higher places blank.
    if (hundreds > 0) {
        keta100_.gotoAndStop(digitFrame(hundreds));
        keta10_.gotoAndStop(digitFrame(tens));
    } else if (tens > 0) {
        keta10_.gotoAndStop(digitFrame(tens));
    }
}

}  // namespace kelvorn::game
