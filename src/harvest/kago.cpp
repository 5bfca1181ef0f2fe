/*
 * Splits a count into decimal digits and lays out only those it needs, shifting them so that the
 * visible group stays centred.
 */
#include "harvest/kago.hpp"

namespace kelvorn::game {

namespace {

void showDigit(MovieClip& keta, double x, int digit) {
    keta.visible = true;
    keta.x = x;
    // Frames count from 1, so digit 0 is on frame 1.
    keta.gotoAndStop(digit + 1);
}

}  // namespace

Kago::Kago(Library& library, const Symbol& symbol)
    : MovieClip(library, symbol),
      keta100_(require<MovieClip>("keta100")),
      keta10_(require<MovieClip>("keta10")),
      keta1_(require<MovieClip>("keta1")) {
    keta100_.visible = false;
    keta10_.visible = false;
    keta1_.x = 0;
}

void Kago::_display(int n) {
    if (n < 0) return;
    const int h = n / 100;
    const int t = (n % 100) / 10;
    const int u = n - 100 * h - 10 * t;
    // A zero in the tens is still drawn here: 207 shows 2, 0 and 7.
    if (h > 0) {
        showDigit(keta100_, -suujiWidth, h);
        showDigit(keta10_, 0, t);
        showDigit(keta1_, suujiWidth, u);
    } else if (t > 0) {
        keta100_.visible = false;
        // Two digits straddle the centre, at -32.5 and 32.5.
        showDigit(keta10_, -suujiWidth / 2.0, t);
        showDigit(keta1_, suujiWidth / 2.0, u);
    } else {
        keta100_.visible = false;
        keta10_.visible = false;
        showDigit(keta1_, 0, u);
    }
}

}  // namespace kelvorn::game
