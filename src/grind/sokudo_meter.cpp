#include "grind/sokudo_meter.hpp"

#include <numeric>
#include <string>

namespace kelvorn::game {

void SokudoMeter::add(int speed) {
    sokudoArray[static_cast<std::size_t>(sokudoDispCnt)] = speed;
    if (++sokudoDispCnt < SOKUDO_DISP_TIME) return;
    sokudoDispCnt = 0;
    const int sum = std::accumulate(sokudoArray.begin(), sokudoArray.end(), 0);
    // The average times 3, in whole numbers so no rounding creeps in.
    const int value = sum * 3 / SOKUDO_DISP_TIME;
    // The text is laid out afresh only when the number changes.
    if (value == shown_) return;
    shown_ = value;
    text_.setText("速度：" + std::to_string(value) + "km/h");
}

}  // namespace kelvorn::game
