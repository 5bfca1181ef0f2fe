// A buckwheat nut: it ripens on the tree by its own timeline, and once
// flicked it flies along a straight direction while gravity pulls it down.
//
// Timeline: frame 1 idle (stage 1); from frame 2 it ripens, its frame scripts
// setting stage 2 at frame 44, 3 at frame 100 and 4 at frame 171, where it
// stops. The labels "ラベル1" .. "ラベル4" show it still at each stage.
#pragma once

#include <string>

#include "harvest/harvest_rules.hpp"
#include "runtime/library.hpp"
#include "runtime/movie_clip.hpp"

namespace kelvorn::game {

class SozaiNut : public MovieClip {
  public:
    static constexpr double GRAVITY = 3;
    static constexpr int RIPE_FRAMES[] = {44, 100, 171};
    static std::string stageLabel(int stage) { return "ラベル" + std::to_string(stage); }

    // Takes its basket box from the owner's `kago` once, now.
    SozaiNut(Library& library, const Container& owner);

    void _start();
    void _end();
    // Thrown along (dx, dy), a unit vector; the stage is frozen at the throw.
    void setMove(double dx, double dy);
    void play_loop();
    void _move();
    void makeLine();
    // Whether the last step came down through the basket's mouth.
    bool isEnterKago() const;
    // The drawn box's height, for the floor test.
    double height() const;

    int stat = 0;
    int juku = 0;
    int moveFlg = 0;
    double moveX = 0, moveY = 0;
    int speed = 25;
    double g = GRAVITY;
    double prevX = 0, prevY = 0;
    int KAGO_TOP = 0, KAGO_LEFT = 0, KAGO_RIGHT = 0;

  private:
    harvest::Segment line_{0, 0, 0, 0};
};

// Sizes in the parent's coordinates, as a layout tool would show them.
double widthOf(const DisplayObject& object);
double heightOf(const DisplayObject& object);

}  // namespace kelvorn::game
