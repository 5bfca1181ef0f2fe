/*
 * Carries a nut from ripening through flight to rest. _start sets the timeline going, setMove
 * stops it and arms the flight, and play_loop then advances one step per call until _end resets
 * the nut for reuse. The basket test reads a saved segment, so makeLine has to follow a step
 * before isEnterKago is asked.
 */
#include "harvest/sozai_nut.hpp"

#include <cmath>

namespace kelvorn::game {

double widthOf(const DisplayObject& object) {
    return object.localBounds().width * std::abs(object.scaleX);
}

double heightOf(const DisplayObject& object) {
    return object.localBounds().height * std::abs(object.scaleY);
}

SozaiNut::SozaiNut(Library& library, const Container& owner) : MovieClip(library, "SozaiNut") {
    const DisplayObject& kago = owner.require("kago");
    // The basket's x and y are taken as its centre; the casts drop fractions.
    KAGO_TOP = static_cast<int>(kago.y - heightOf(kago) / 2);
    KAGO_LEFT = static_cast<int>(kago.x - widthOf(kago) / 2);
    KAGO_RIGHT = static_cast<int>(kago.x + widthOf(kago) / 2);
    visible = false;
    gotoAndStop(1);
    for (int stage = 2; stage <= 4; ++stage) {
        addFrameScript(RIPE_FRAMES[stage - 2], [this, stage] { juku = stage; });
    }
}

void SozaiNut::_start() {
    stat = 1;
    juku = 1;
    visible = true;
    gotoAndPlay(2);
}

void SozaiNut::_end() {
    stat = 0;
    juku = 0;
    g = GRAVITY;
    moveFlg = 0;
    visible = false;
}

void SozaiNut::setMove(double dx, double dy) {
    moveFlg = 1;
    moveX = dx;
    moveY = dy;
    stop();
}

void SozaiNut::play_loop() {
    if (stat == 1 && moveFlg == 1) _move();
}

void SozaiNut::_move() {
    prevX = x;
    prevY = y;
    x += moveX * speed;
    // Thrown straight up, the first steps are -25 + 3 = -22, then -19, then -16.
    y += moveY * speed + g;
    g += GRAVITY;
}

void SozaiNut::makeLine() {
    line_ = {prevX, prevY, x, y};
}

bool SozaiNut::isEnterKago() const {
    return harvest::crossesMouth(line_, {KAGO_TOP, KAGO_LEFT, KAGO_RIGHT});
}

double SozaiNut::height() const {
    return heightOf(*this);
}

}  // namespace kelvorn::game
