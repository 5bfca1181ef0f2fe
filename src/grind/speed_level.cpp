#include "grind/speed_level.hpp"

namespace kelvorn::game {

int SpeedLevel::classOf(int s) {
    if (s <= 0) return 0;
    if (s < MOUSE_SPEED1) return 1;
    if (s < MOUSE_SPEED2) return 2;
    if (s < MOUSE_SPEED3) return 3;
    return 4;
}

void SpeedLevel::prime() {
    sLevelUpLagCnt = SLEVEL_UP_LAG;
    sLevelDownLagCnt = SLEVEL_DOWN_LAG;
}

void SpeedLevel::settle(int m) {
    speedLevel = m;
    for (int i = 0; i <= LEVEL_MAX; ++i) {
        if (i == m) continue;
        sLevelUpLagCnt[static_cast<std::size_t>(i)] = 0;
        sLevelDownLagCnt[static_cast<std::size_t>(i)] = 0;
    }
}

void SpeedLevel::countUp(int m) {
    const auto i = static_cast<std::size_t>(m);
    if (++sLevelUpLagCnt[i] >= SLEVEL_UP_LAG[i]) settle(m);
}

void SpeedLevel::countDown(int m) {
    const auto i = static_cast<std::size_t>(m);
    if (++sLevelDownLagCnt[i] >= SLEVEL_DOWN_LAG[i]) settle(m);
}

void SpeedLevel::update(int speed) {
    const int c = classOf(speed);
    const int level = speedLevel;
    if (c == LEVEL_MAX) {
        // The top class keeps counting even at the top level.
        countUp(c);
    } else if (level > c) {
        // A barely moving finger stops a slow mill at once.
        if (c == 0 && level == 1) {
            settle(0);
        } else {
            countDown(c);
        }
    } else if (level < c) {
        // Starting to turn needs no lag.
        if (c == 1) {
            settle(1);
        } else {
            countUp(c);
        }
    }
}

}  // namespace kelvorn::game
