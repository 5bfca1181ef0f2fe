// A launched game standing in the live harvest scene, with helpers that
// throw nuts into the basket or past it.
#pragma once

#include <cmath>
#include <functional>

#include "harvest/game_over_pop.hpp"
#include "harvest/game_scene2.hpp"
#include "harvest/kago.hpp"
#include "harvest/sozai_nut.hpp"
#include "harvest/tensuu.hpp"
#include "shell_fixture.hpp"

namespace kelvorn::game::testing {

class HarvestFixture : public ShellFixture {
  protected:
    // Launches on the stored record, lets `prepare` change it, and goes from
    // the grinding scene into the harvest until its curtain has opened.
    void enter(const std::function<void(save::Record&)>& prepare = {}) {
        launch();
        record()[std::string(save::keys::readHelpFlg)] = 1;
        if (prepare) prepare(record());
        toLiveTitle();
        main->startToGame1();
        frames(24);
        main->changeGame(2);
        frames(24);  // the gate, then the curtain opening
    }

    GameScene2& scene() { return dynamic_cast<GameScene2&>(*main->gameScene2); }
    GameOverPop& pop() { return scene().goPop(); }

    void startHarvest() { tap("gameScene2.startTap"); }

    // The first nut hanging on the tree, or -1.
    int hangingSlot() {
        for (int i = 0; i < GameScene2::SOZAI_KOSUU_MAX; ++i) {
            if (scene().nut(i).stat == 1 && scene().nut(i).moveFlg == 0) return i;
        }
        return -1;
    }
    // Runs frames until a nut hangs on the tree; its slot.
    int waitForNut() {
        for (int n = 0; n < 30; ++n) {
            if (const int slot = hangingSlot(); slot >= 0) return slot;
            frames(1);
        }
        throw std::runtime_error("no nut grew");
    }
    // Puts the nut of `slot` at stage `juku` just above the basket's middle,
    // falling straight down: it lands on the next frame.
    void dropIntoBasket(int slot, int juku) {
        SozaiNut& nut = scene().nut(slot);
        if (nut.stat == 0) nut._start();
        nut.juku = juku;
        nut.x = scene().kago().x;
        nut.y = nut.KAGO_TOP - 20;
        nut.setMove(0, 1);
    }
    // The same nut thrown just beside the basket: it falls to the floor.
    void dropBeside(int slot) {
        SozaiNut& nut = scene().nut(slot);
        if (nut.stat == 0) nut._start();
        nut.x = nut.KAGO_LEFT - 40;
        nut.y = nut.KAGO_TOP - 20;
        nut.setMove(0, 1);
    }
    // Runs frames until no thrown nut is left in the air.
    void settle() {
        for (int n = 0; n < 60; ++n) {
            bool flying = false;
            for (int i = 0; i < GameScene2::SOZAI_KOSUU_MAX; ++i)
                flying = flying || (scene().nut(i).stat == 1 && scene().nut(i).moveFlg == 1);
            if (!flying) return;
            frames(1);
        }
    }

    // Flicks with a finger: down on the nut, up at (x, y).
    void flick(int slot, double x, double y) {
        const Rect b = scene().nut(slot).stageBounds();
        platform->stage().touch(TouchPhase::Down, 0, b.x + b.width / 2, b.y + b.height / 2);
        platform->stage().touch(TouchPhase::Up, 0, x, y);
    }

    std::string comboText() {
        return scene().require<Container>("comboHyouji").require<TextField>("combo_text").text();
    }
    int seisekiFrame() {
        return scene().require<Container>("seiseki").require<MovieClip>("_in").currentFrame();
    }
    double recordReal(std::string_view key) {
        const auto it = record().find(key);
        const double* real = it != record().end() ? it->second.asReal() : nullptr;
        return real != nullptr ? *real : std::nan("");
    }
    // Runs to time up and on until the result popup has finished.
    void playOut() {
        while (scene().gameFlag == 1) frames(1);
        for (int n = 0; n < 600 && (pop().stat == 0 || !pop().require("close_btn").visible); ++n)
            frames(1);
    }
};

}  // namespace kelvorn::game::testing
