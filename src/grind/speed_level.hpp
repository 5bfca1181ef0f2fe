// The grinding speed level 0..4 that the pointer's speed is classified into.
//
// A level is taken only after 12 frames of a faster (or slower) speed class,
// so a jittery finger does not flip the stone sound and the yields from
// frame to frame. The counters add up across frames of other classes until
// a settle clears them; a release primes them all, so the first frame of a
// new hold settles at once.
#pragma once

#include <array>

namespace kelvorn::game {

class SpeedLevel {
  public:
    static constexpr int LEVEL_MAX = 4;
    static constexpr int MOUSE_SPEED1 = 10;
    static constexpr int MOUSE_SPEED2 = 50;
    static constexpr int MOUSE_SPEED3 = 100;
    static constexpr std::array<int, LEVEL_MAX + 1> SLEVEL_UP_LAG = {12, 12, 12, 12, 12};
    static constexpr std::array<int, LEVEL_MAX + 1> SLEVEL_DOWN_LAG = {12, 12, 12, 12, 12};

    // The class 0..4 of a pointer speed in pixels per frame.
    static int classOf(int speed);

    // Sets every counter to its limit.
    void prime();
    // One measured frame at this pointer speed.
    void update(int speed);

    int speedLevel = 0;
    std::array<int, LEVEL_MAX + 1> sLevelUpLagCnt{};
    std::array<int, LEVEL_MAX + 1> sLevelDownLagCnt{};

  private:
    void settle(int m);
    void countUp(int m);
    void countDown(int m);
};

}  // namespace kelvorn::game
