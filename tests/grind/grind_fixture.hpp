// A launched game standing in the live grinding scene, with a finger that
// can grip the handle and circle around the mill's axis.
#pragma once

#include <cmath>
#include <functional>
#include <numbers>

#include "grind/fukidashi.hpp"
#include "grind/game_scene1.hpp"
#include "grind/kelvorn.hpp"
#include "grind/kelvorn_pro.hpp"
#include "shell_fixture.hpp"

namespace kelvorn::game::testing {

class GrindFixture : public ShellFixture {
  protected:
    static constexpr double kAxisX = 320;
    static constexpr double kAxisY = 436;
    // The mill is drawn at full size and shown at this scale: radii below are
    // the drawing's, and around() scales them.
    static constexpr double kMillScale = 0.9;
    static constexpr double kGripRadius = 168;  // where the handle's knob stands, in ring 3

    // Launches on the stored record, lets `prepare` change it, and goes from
    // the title into the grinding scene until its curtain has opened (or
    // only builds it, when not `open`).
    void enter(const std::function<void(save::Record&)>& prepare = {}, bool open = true) {
        launch();
        record()[std::string(save::keys::readHelpFlg)] = 1;
        if (prepare) prepare(record());
        toLiveTitle();
        main->startToGame1();
        if (open) frames(24);  // the gate, then the curtain opening
    }

    GameScene1& scene() { return dynamic_cast<GameScene1&>(*main->gameScene1); }
    Fukidashi& bubble() { return scene().fukidashi(); }

    // A point `r` (in the drawing's units) from the axis, `k` degrees
    // counter-clockwise from straight below.
    static Point around(double r, double k) {
        const double a = k * std::numbers::pi / 180;
        const double onScreen = r * kMillScale;
        return {kAxisX + onScreen * std::sin(a), kAxisY + onScreen * std::cos(a)};
    }
    void pointer(TouchPhase phase, Point p, int id = 0) {
        platform->stage().touch(phase, id, p.x, p.y);
    }
    // A tap on a control that may take its scene away on touch-down.
    void press(const std::string& path) {
        const Rect b = at(path).stageBounds();
        const Point centre{b.x + b.width / 2, b.y + b.height / 2};
        pointer(TouchPhase::Down, centre);
        pointer(TouchPhase::Up, centre);
    }

    // Puts the finger on the knob where the mill stands now, a little ahead
    // of its centre so that whole steps never land on a frame's edge.
    void grip() {
        angle = 3.0 * scene().kelvorn().currentFrame() + 1.5;
        pointer(TouchPhase::Down, around(kGripRadius, angle));
    }
    void release() { pointer(TouchPhase::Up, around(kGripRadius, angle)); }
    // Grips, lets the hold reach the ring, then circles `n` frames at `step`
    // degrees a frame.
    void gripAndCircle(double step, int n, double r = kGripRadius) {
        grip();
        frames(1);
        circle(step, n, r);
    }
    void circle(double step, int n, double r = kGripRadius) {
        for (int i = 0; i < n; ++i) {
            angle += step;
            pointer(TouchPhase::Move, around(r, angle));
            frames(1);
        }
    }

    // A real as stored (a stored 0 included); NaN for anything else.
    double recordReal(std::string_view key) {
        const auto it = record().find(key);
        const double* real = it != record().end() ? it->second.asReal() : nullptr;
        return real != nullptr ? *real : std::nan("");
    }

    double angle = 0;
};

}  // namespace kelvorn::game::testing
