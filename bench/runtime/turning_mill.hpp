// The grinding scene with a finger circling the mill in the middle ring, as
// the benchmarks of a turning frame need it: the game on the headless
// platform, drawn or not, and one step of the finger per frame.
#pragma once

#include <cmath>
#include <string>

#include "platform/headless/device_profiles.hpp"
#include "platform/headless/driver/game_session.hpp"
#include "save/keys.hpp"

namespace kelvorn::bench {

class TurningMill {
  public:
    TurningMill(int screenWidth, int screenHeight, bool render)
        : platform_(options(screenWidth, screenHeight, render)), game_(platform_, 1) {
        game_.main().so->data[std::string(save::keys::readHelpFlg)] = 1;
        for (int i = 0; i < 10; ++i) platform_.step();
        game_.main().startToGame1();
        // The curtain opens and the scene settles.
        for (int i = 0; i < 60; ++i) platform_.step();
        const Point p = fingerAt(angle_);
        platform_.stage().touch(TouchPhase::Down, 0, p.x, p.y);
    }
    ~TurningMill() {
        const Point p = fingerAt(angle_);
        platform_.stage().touch(TouchPhase::Up, 0, p.x, p.y);
    }
    TurningMill(const TurningMill&) = delete;
    TurningMill& operator=(const TurningMill&) = delete;

    // Moves the finger a step further round the axis, as 48 moves a turn do.
    void moveFinger() {
        angle_ += 7.5;
        const Point p = fingerAt(angle_);
        platform_.stage().touch(TouchPhase::Move, 0, p.x, p.y);
    }
    headless::HeadlessPlatform& platform() { return platform_; }
    Stage& stage() { return platform_.stage(); }

  private:
    static headless::HeadlessOptions options(int width, int height, bool render) {
        headless::HeadlessOptions options;
        options.device = *headless::deviceProfile("windows");
        options.device.screenResolutionX = width;
        options.device.screenResolutionY = height;
        options.render = render;
        options.assets = {KELVORN_BENCH_ASSET_DIR, KELVORN_BENCH_ASSET_DIR};
        return options;
    }
    static Point fingerAt(double degrees) {
        const double a = degrees * M_PI / 180;
        return {320 + 170 * std::sin(a), 470 + 170 * std::cos(a)};
    }

    headless::HeadlessPlatform platform_;
    headless::GameSession game_;
    double angle_ = 0;
};

}  // namespace kelvorn::bench
