// The talk gauge: a bar that grows with the talk points, and turns into a
// glinting full bar with a lit logo while a free talk is told.
#pragma once

#include "runtime/library.hpp"
#include "runtime/movie_clip.hpp"

namespace kelvorn::game {

class TalkGauge : public MovieClip {
  public:
    static constexpr double TALK_GAUGE_WIDTH = 200;
    static constexpr int TALK_POINT_MAX = 2000;

    TalkGauge(Library& library, const Symbol& symbol);

    // The full bar while a free talk runs; answers true on the frame its
    // animation starts.
    bool showFull();
    // The bar at `talkPoint`, shown only when `shown`.
    void showPoints(int talkPoint, bool shown);

    double barWidth() const { return naturalWidth_ * bar_.scaleX; }
    MovieClip& bar() const { return bar_; }
    MovieClip& logo() const { return logo_; }

  private:
    void setBarWidth(double width);

    MovieClip& bar_;
    MovieClip& logo_;
    double naturalWidth_;
};

}  // namespace kelvorn::game
