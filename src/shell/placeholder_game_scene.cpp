/*
 * Plays a scene's part from closed curtain to hand-over with no game in between. The constructor
 * holds the curtain shut, _start() attaches the menu handlers and opens it, and the curtain calls
 * startAd() once it is open. A tap on another game's button goes through closeCurtainFor(), which
 * stores the target in nextSceneNum; the closed curtain then calls changeGame(), which passes that
 * number to the shell.
 */
#include "shell/placeholder_game_scene.hpp"

#include <string>

#include "runtime/debug_log.hpp"
#include "shell/main.hpp"
#include "shell/shell_clips.hpp"

namespace kelvorn::game {

PlaceholderGameScene::PlaceholderGameScene(int sceneNo_, Main& main, int gameNum_)
    : Scene(sceneNo_, main, "GameScene" + std::to_string(gameNum_)), gameNum(gameNum_) {
    // The curtain stands still from here until _start() opens it, so the scene stays covered while
    // it waits.
    require<Fusuma>("fusuma").holdClosed();
    const int barY = main.fit.bottomBarY();
    require("menu_bar").y = barY;
    require("tips_bar").y = barY;
    // The current game's own button is set to frame 2: gameNum 2 picks game2_btn.
    require<Container>("menu_bar")
        .require<MovieClip>("game" + std::to_string(gameNum) + "_btn")
        .gotoAndStop(2);
    main.setMainSound(1);
}

PlaceholderGameScene::~PlaceholderGameScene() {
    detachHandlers();
}

DisplayObject& PlaceholderGameScene::menuButton(const char* name) const {
    return require<Container>("menu_bar").require(name);
}

void PlaceholderGameScene::_start() {
    menuButton("game1_btn").onTouchDown().attach(this, &PlaceholderGameScene::_game1_btn);
    menuButton("game2_btn").onTouchDown().attach(this, &PlaceholderGameScene::_game2_btn);
    menuButton("game3_btn").onTouchDown().attach(this, &PlaceholderGameScene::_game3_btn);
    menuButton("zukan_btn").onTouchDown().attach(this, &PlaceholderGameScene::_openZukan);
    menuButton("title_btn").onTouchDown().attach(this, &PlaceholderGameScene::title_back);
    require<Fusuma>("fusuma").open();
}

void PlaceholderGameScene::detachHandlers() {
    // Runs from _remove() and again from the destructor, so it uses lookups that may give null and
    // passes over a bar or button that is already gone.
    auto* bar = child<Container>("menu_bar");
    if (bar == nullptr) return;
    for (const char* name : {"game1_btn", "game2_btn", "game3_btn", "zukan_btn", "title_btn"}) {
        if (DisplayObject* b = bar->childByName(name)) b->onTouchDown().detachOwner(this);
    }
}

void PlaceholderGameScene::_remove() {
    detachHandlers();
    stopAd();
}

void PlaceholderGameScene::changeGame() {
    parentMC.changeGame(nextSceneNum);
}

void PlaceholderGameScene::startAd() {
    parentMC.ad_fotter->_start();
    require("tips_bar").visible = true;
}

void PlaceholderGameScene::stopAd() {
    parentMC.ad_fotter->_stop();
    require("tips_bar").visible = false;
}

void PlaceholderGameScene::closeCurtainFor(int sceneNum) {
    parentMC.sounds.clickSound.play(parentMC.levels.clickVolume);
    // Must be set before the doors have closed: the curtain's frame 10 calls changeGame(), which
    // reads it.
    nextSceneNum = sceneNum;
    require<Fusuma>("fusuma").close();
    stopAd();
}

void PlaceholderGameScene::_game1_btn(const TouchEvent&) {
    if (gameNum != 1) closeCurtainFor(1);
}

void PlaceholderGameScene::_game2_btn(const TouchEvent&) {
    if (gameNum != 2) closeCurtainFor(2);
}

void PlaceholderGameScene::_game3_btn(const TouchEvent&) {
    if (gameNum != 3) closeCurtainFor(3);
}

void PlaceholderGameScene::_openZukan(const TouchEvent&) {
    debugLog("zukan: the collection book is not built yet");
}

void PlaceholderGameScene::title_back(const TouchEvent&) {
    parentMC.sounds.clickSound.play(parentMC.levels.clickVolume);
    parentMC.gameToTitle();
    stopAd();
}

}  // namespace kelvorn::game
