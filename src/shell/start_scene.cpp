/*
 * Turns taps on the title into a game start, the help, the sound switch or the promotion. A start
 * tap checks the saved help flag and goes either to startGame() or to openHelp(); helpBtnFlg later
 * tells _closeHelp() which button opened the help. startGame() only closes the curtain, and the
 * closed curtain calls changeGame(), which asks the shell for the first game.
 */
#include "shell/start_scene.hpp"

#include "save/keys.hpp"
#include "shell/help.hpp"
#include "shell/main.hpp"
#include "shell/shell_clips.hpp"

namespace kelvorn::game {

namespace keys = save::keys;

StartScene::StartScene(int sceneNo_, Main& main)
    : Scene(sceneNo_, main, "StartScene"), so(main.so), fit(main.fit) {
    setName("startScene");
    // stdY is 0 or negative. On a 640 x 1136 screen it is -88, so shift is about -29.3: the two
    // start items move down by that much and the three buttons move up. At stdY 0 nothing moves.
    const double shift = fit.stdY / 3.0;
    button("startTap").y -= shift;
    button("startText").y -= shift;
    button("help_btn").y += shift;
    button("sound_btn").y += shift;
    button("osusume_btn").y += shift;
}

StartScene::~StartScene() {
    detachHandlers();
}

MovieClip& StartScene::button(const char* name) const {
    return require<MovieClip>(name);
}
Help& StartScene::help() const {
    return require<Help>("help");
}

void StartScene::click() {
    parentMC.sounds.clickSound.play(parentMC.levels.clickVolume);
}

void StartScene::_start() {
    button("startTap").onTouchDown().attach(this, &StartScene::_tapStart);
    button("sound_btn").onTouchDown().attach(this, &StartScene::_tapSound);
    help().require<MovieClip>("close_btn").onTouchDown().attach(this, &StartScene::_closeHelp);
    button("help_btn").onTouchDown().attach(this, &StartScene::_tapHelp);
    button("osusume_btn").onTouchDown().attach(this, &StartScene::_tapOsusume);
    parentMC.setMainSound(1);
    if (DisplayObject* loading = childByName("loading")) removeChild(*loading);
    // The sound setting lives in the shell and outlasts this scene, so the button has to be
    // matched to it: frame 1 for soundNg 0, frame 2 otherwise.
    button("sound_btn").gotoAndStop(parentMC.soundNg == 0 ? 1 : 2);
    startAd();
}

void StartScene::detachHandlers() {
    for (const char* name : {"startTap", "sound_btn", "help_btn", "osusume_btn"}) {
        if (DisplayObject* b = childByName(name)) b->onTouchDown().detachOwner(this);
    }
    // close_btn sits inside the help clip, so the list of the scene's own children above does not
    // reach it.
    if (auto* h = child<Help>("help")) {
        if (DisplayObject* close = h->childByName("close_btn"))
            close->onTouchDown().detachOwner(this);
    }
}

void StartScene::_remove() {
    detachHandlers();
    stopAd();
}

void StartScene::changeGame() {
    parentMC.startToGame1();
}

void StartScene::startAd() {
    button("osusume_btn").visible = true;
}

void StartScene::stopAd() {
    button("osusume_btn").visible = false;
}

bool StartScene::helpWasRead() const {
    return save::read(so->data, keys::readHelpFlgKey()) == 1;
}

void StartScene::markHelpRead() {
    so->data[std::string(keys::readHelpFlg)] = 1;
    so->flush();
}

void StartScene::_tapStart(const TouchEvent&) {
    if (helpWasRead()) {
        startGame();
    } else {
        openHelp();
    }
}

void StartScene::startGame() {
    click();
    require<Fusuma>("fusuma").close();
    stopAd();
    // The title stays up while the doors close; a second tap on the start area would send the
    // curtain back to frame 2.
    detachHandlers();
}

void StartScene::_tapHelp(const TouchEvent&) {
    openHelp();
    helpBtnFlg = 1;
}

void StartScene::openHelp() {
    click();
    help()._open(*this);
    help().x = 0;
    help().y = 0;
    stopAd();
}

void StartScene::_closeHelp(const TouchEvent&) {
    click();
    help()._close();
    help().x = 3000;
    startAd();
    // The help button opened the help, so the title stays. The reading still counts, and the next
    // start tap goes straight to the game.
    if (helpBtnFlg == 1) {
        helpBtnFlg = 0;
        if (!helpWasRead()) markHelpRead();
        return;
    }
    // A start tap opened the help. startGame() hides the recommendation button that startAd() has
    // just shown.
    if (!helpWasRead()) {
        markHelpRead();
        startGame();
    }
}

void StartScene::_tapSound(const TouchEvent&) {
    click();
    if (parentMC.soundNg == 0) {
        parentMC.soundNg = 1;
        button("sound_btn").gotoAndStop(2);
    } else {
        parentMC.soundNg = 0;
        button("sound_btn").gotoAndStop(1);
    }
    parentMC.soundSet();
}

void StartScene::_tapOsusume(const TouchEvent&) {
    click();
    parentMC.call_appJisha_start();
    parentMC.ad_appJisha->_start();
}

}  // namespace kelvorn::game
