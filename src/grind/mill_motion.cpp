/*
 * Pure arithmetic on a cycle of frames 1..120, without state. targetFrame gives the frame to aim
 * for, shortestStep the signed way there, and moved applies a whole step.
 */
#include "grind/mill_motion.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace kelvorn::game {

// A point to the right has angle 0, so k is 90 and the frame 30; straight below, k is 0, which
// becomes frame 120.
int MillMotion::targetFrame(double x, double y) {
    const double a = std::atan2(y, x) * 180.0 / std::numbers::pi;
    // Degrees counter-clockwise on the screen from straight below the axis.
    int k = -static_cast<int>(std::trunc(a - 90.0));
    if (k < 0) k += 360;
    return k >= 3 ? k / 3 : FRAME_MAX;
}

int MillMotion::shortestStep(int target, int current) {
    int d1 = 0;
    int d2 = 0;
    if (target > current) {
        d1 = target - current;
        d2 = -(FRAME_MAX - d1);
    } else {
        d1 = -(current - target);
        d2 = FRAME_MAX + d1;
    }
    // From 118 to 3, d1 is -115 and d2 is 5, so 5 wins. A tie takes d2.
    return std::abs(d1) < std::abs(d2) ? d1 : d2;
}

double MillMotion::coast(double defFrame, int prevSpeedLevel) {
    // At level 2 a step of 14 is cut to 10 and slowed to 8.5; level 0 stops at once.
    const double limit = defFrameMax[static_cast<std::size_t>(std::clamp(prevSpeedLevel, 0, 4))];
    const double limited = defFrame > 0 ? std::min(defFrame, limit) : std::max(defFrame, -limit);
    return limited * KANSEI_RATE;
}

// Wraps only once, so steps must stay within one turn either way.
int MillMotion::moved(int current, int steps) {
    int next = current + steps;
    if (next < 1) {
        next += FRAME_MAX;
    } else if (next > FRAME_MAX) {
        next -= FRAME_MAX;
    }
    return next;
}

}  // namespace kelvorn::game
