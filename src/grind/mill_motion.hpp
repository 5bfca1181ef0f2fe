// The arithmetic of turning the mill: where the finger points it, the
// shorter way to get there, and how it coasts after a release.
#pragma once

#include <array>

namespace kelvorn::game {

class MillMotion {
  public:
    static constexpr int FRAME_MAX = 120;
    // Per speed level 0..4: the largest coasting step in frames per frame.
    static constexpr std::array<double, 5> defFrameMax = {0, 5, 10, 15, 30};
    static constexpr double KANSEI_RATE = 0.85;

    // The frame 1..120 that points the handle at a point given relative to
    // the axis, y growing downward.
    static int targetFrame(double x, double y);
    // The signed step from frame `current` to frame `target`, the shorter way
    // round; half a turn goes backwards when the target is ahead.
    static int shortestStep(int target, int current);
    // One coasting step: the last step limited to the level's largest and
    // slowed down.
    static double coast(double defFrame, int prevSpeedLevel);
    // The frame `steps` on from `current`, round the cycle.
    static int moved(int current, int steps);
};

}  // namespace kelvorn::game
