#include "grind/talk_gauge.hpp"

#include <algorithm>

namespace kelvorn::game {

TalkGauge::TalkGauge(Library& library, const Symbol& symbol)
    : MovieClip(library, symbol),
      bar_(require<MovieClip>("_in")),
      logo_(require<MovieClip>("rogo_in")),
      naturalWidth_(bar_.localBounds().width) {}

void TalkGauge::setBarWidth(double width) {
    if (naturalWidth_ > 0) bar_.scaleX = width / naturalWidth_;
}

bool TalkGauge::showFull() {
    setBarWidth(TALK_GAUGE_WIDTH);
    logo_.gotoAndStop(2);
    visible = true;
    if (bar_.currentFrame() != 1) return false;
    bar_.gotoAndPlay(2);
    return true;
}

void TalkGauge::showPoints(int talkPoint, bool shown) {
    if (bar_.currentFrame() != 1) bar_.gotoAndStop(1);
    // A stored value above the maximum waits for the next change to be
    // clamped; until then the bar stays inside its frame.
    const double points = std::clamp(talkPoint, 0, TALK_POINT_MAX);
    setBarWidth(TALK_GAUGE_WIDTH / TALK_POINT_MAX * points);
    visible = shown;
    if (shown) logo_.gotoAndStop(1);
}

}  // namespace kelvorn::game
