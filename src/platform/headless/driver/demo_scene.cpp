/*
 * A touch on the button raises the count, sends the mill to its spin label, writes the new count
 * and plays a click.
 */
#include "platform/headless/driver/demo_scene.hpp"

#include <string>

namespace kelvorn::headless {

DemoScene::DemoScene(Library& library, platform::Audio& audio)
    : MovieClip(library, "DemoScene"), audio_(audio) {
    auto* button = child<MovieClip>("turnBtn");
    button->mouseChildren = false;
    button->onTouchDown().attach(this, &DemoScene::_tapTurn);
}

DemoScene::~DemoScene() {
    // The button is looked up again, not remembered, and may be gone by now, in which case nothing
    // is detached.
    if (auto* button = child<MovieClip>("turnBtn"))
        button->onTouchDown().detach(this, &DemoScene::_tapTurn);
}

void DemoScene::_tapTurn(const TouchEvent&) {
    ++turns_;
    child<MovieClip>("mill")->gotoAndPlay("spin");
    child<TextField>("counter")->setText("回した回数: " + std::to_string(turns_));
    audio_.play("ClickSound", 1, 1.0, "clickVolume", nullptr);
}

}  // namespace kelvorn::headless
