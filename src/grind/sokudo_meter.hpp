// The speed read-out: the mill's turning speed averaged over 12 frames.
#pragma once

#include <array>

#include "runtime/text_field.hpp"

namespace kelvorn::game {

class SokudoMeter {
  public:
    static constexpr int SOKUDO_DISP_TIME = 12;

    explicit SokudoMeter(TextField& sokudoHyouji) : text_(sokudoHyouji) {}

    // One frame's speed in mill frames; every 12th frame updates the text.
    void add(int speed);
    // The last value shown, or -1 before the first.
    int shown() const { return shown_; }

    std::array<int, SOKUDO_DISP_TIME> sokudoArray{};
    int sokudoDispCnt = 0;

  private:
    TextField& text_;
    int shown_ = -1;
};

}  // namespace kelvorn::game
