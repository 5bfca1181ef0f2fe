// A launched game standing in the live kneading scene.
#pragma once

#include <functional>
#include <string>

#include "knead/bowl.hpp"
#include "knead/game_scene3.hpp"
#include "knead/kona_dialog.hpp"
#include "knead/kone_pop.hpp"
#include "runtime/text_field.hpp"
#include "shell_fixture.hpp"

namespace kelvorn::game::testing {

class KneadFixture : public ShellFixture {
  protected:
    // Launches on the stored record, goes into the grinding scene (whose
    // first start seeds the stocks), lets `prepare` change the record, and
    // goes on into the kneading scene until its curtain has opened.
    void enter(const std::function<void(save::Record&)>& prepare = {}) {
        launch();
        record()[std::string(save::keys::readHelpFlg)] = 1;
        toLiveTitle();
        main->startToGame1();
        frames(24);
        if (prepare) prepare(record());
        main->changeGame(3);
        frames(24);  // the gate, then the curtain opening
    }
    void enterWithFlour(double grams) {
        enter([grams](save::Record& r) { r[std::string(save::keys::konaRyou)] = grams; });
    }
    // Owns dishes 0..n-1, one each.
    static std::function<void(save::Record&)> owning(int n, double flour = 1000) {
        return [n, flour](save::Record& r) {
            for (int i = 0; i < n; ++i) r[save::keys::item(i)] = 1;
            r[std::string(save::keys::konaRyou)] = flour;
        };
    }

    GameScene3& scene() { return dynamic_cast<GameScene3&>(*main->gameScene3); }
    const std::string& text(const std::string& path) {
        return dynamic_cast<TextField&>(at(path)).text();
    }
    bool onScreen(const std::string& path) {
        const DisplayObject& o = at(path);
        return o.visible && o.x < 1000;
    }
    // Decide, then start: one kneading.
    void knead() {
        tap("gameScene3.kona_dialog.kettei_btn");
        tap("gameScene3.kona_dialog.kakunin.start_btn");
    }
    // Runs frames until the result popup takes touches.
    void untilResultReady() {
        for (int n = 0; n < 1000; ++n) {
            if (scene().itemPop().currentFrame() == KonePop::READY_FRAME) return;
            frames(1);
        }
        throw std::runtime_error("the result never came");
    }
    void closeResult() { tap("gameScene3.item_pop.close_btn"); }
};

}  // namespace kelvorn::game::testing
