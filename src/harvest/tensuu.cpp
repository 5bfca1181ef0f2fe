/*
 * Plays one popup at a time: show stores the amount and restarts the timeline, whose frame scripts
 * write the text and later clear stat.
 */
#include "harvest/tensuu.hpp"

#include <cstdio>

#include "runtime/text_field.hpp"

namespace kelvorn::game {

Tensuu::Tensuu(Library& library)
    : MovieClip(library, "Tensuu"),
      text_(require<Container>("_in").require<TextField>("tensuu_text")) {
    mouseEnabled = false;
    mouseChildren = false;
    visible = true;
    gotoAndStop(1);
    addFrameScript(2, [this] { writeText(); });
    addFrameScript(14, [this] { writeText(); });
    addFrameScript(15, [this] { stat = 0; });
}

void Tensuu::show(double p, double atX, double atY, unsigned rgb) {
    // Set before the timeline restarts, because the script on frame 2 formats this value.
    point = p;
    x = atX;
    y = atY;
    // Stays 1 until frame 15, marking the popup as taken.
    stat = 1;
    gotoAndPlay(2);
    tint = ColorTint::toward(rgb, 1);
}

void Tensuu::writeText() {
    char text[24];
    std::snprintf(text, sizeof text, "+%.1fg", point);
    // A popup reused for the same amount keeps its laid-out text.
    if (text_.text() != text) text_.setText(text);
}

}  // namespace kelvorn::game
