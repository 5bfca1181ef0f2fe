// The harvest's touch handlers: choosing and throwing a nut, the start sign,
// the cat, the menu and the result popup's buttons.
#include <cmath>

#include "book/zukan.hpp"
#include "harvest/game_over_pop.hpp"
#include "harvest/game_scene2.hpp"
#include "harvest/kago.hpp"
#include "harvest/sozai_nut.hpp"
#include "runtime/stage.hpp"
#include "shell/main.hpp"
#include "shell/shell_clips.hpp"

namespace kelvorn::game {

void GameScene2::click() const {
    sounds.clickSound.play(levels.clickVolume);
}

// --- The harvest -------------------------------------------------------------------

void GameScene2::_start_in(const TouchEvent&) {
    // A second tap must not attach play_loop twice, which would run the clock at double speed.
    if (gameFlag != 0) return;
    gameFlag = 1;
    click();
    liveStage_->onEnterFrame().attach(this, &GameScene2::play_loop);
    // Parked, not removed: _removeTapEvent still finds both by name, and gameOver3 moves the menu
    // bar back.
    require("startTap").x = 5000;
    require("menu_bar").x = 5000;
    sozaiCnt = 0;
    sozaiKosuuCnt = 0;
    kago_._display(0);
    require<MovieClip>("yuuhi").gotoAndPlay(2);
    require<MovieClip>("sora").gotoAndPlay(2);
}

void GameScene2::_tapDownNut(const TouchEvent& event) {
    for (int i = 0; i < SOZAI_KOSUU_MAX; ++i) {
        // The event names the object touched, while the flick code works with slot numbers, so the
        // nut is matched by address.
        if (event.currentTarget == &nut(i)) {
            _tapDownSozai(i);
            return;
        }
    }
}

void GameScene2::_tapDownSozai(int i) {
    if (gameFlag != 1) return;
    selectNutNum = i;
    // The flick starts where the nut is, wherever the finger landed on it.
    downPosX = static_cast<int>(nut(i).x);
    downPosY = static_cast<int>(nut(i).y);
}

void GameScene2::_tapUpSozai(const TouchEvent& event) {
    // Every release on the stage arrives here. It counts just when a nut was chosen first and the
    // harvest is still running.
    if (selectNutNum < 0 || selectNutNum >= SOZAI_KOSUU_MAX || gameFlag != 1) return;
    // Nut positions are in the scene's own coordinates, so the release point must be brought into
    // them before the two are compared.
    const Point p = globalToLocal({event.stageX, event.stageY});
    upPosX = static_cast<int>(p.x);
    upPosY = static_cast<int>(p.y);
    setMoveSozai(selectNutNum);
    // The choice is dropped even if the flick was too short, so the next release needs a new touch
    // on a nut.
    selectNutNum = -1;
}

void GameScene2::setMoveSozai(int i) {
    const double dx = upPosX - downPosX;
    const double dy = upPosY - downPosY;
    const double length = std::hypot(dx, dy);
    // A plain tap throws nothing, and this also keeps a zero length out of the division below. A
    // length of exactly 10 passes.
    if (length < FLICK_MIN) return;
    SozaiNut& thrown = nut(i);
    // Only the direction is passed on, so a longer flick throws no harder. From (100, 200) to
    // (130, 240) the length is 50 and the direction (0.6, 0.8).
    thrown.setMove(dx / length, dy / length);
    raiseAboveOtherNuts(thrown);
    sounds.sozaiMogiSound.play(levels.volume50);
    switch (thrown.juku) {
        case 1:
            sounds.koeSound1.play(levels.volume150);
            break;
        case 2:
            sounds.koeSound2.play(levels.volume250);
            break;
        case 3:
            sounds.koeSound3.play(levels.volume250);
            break;
        case 4:
            sounds.koeSound4.play(levels.volume250);
            break;
        default:
            break;
    }
}

void GameScene2::raiseAboveOtherNuts(SozaiNut& thrown) {
    SozaiNut* highest = nullptr;
    for (const auto& other : sozaiNuts) {
        if (other.get() == &thrown) continue;
        // Finds the frontmost of the other nuts; the pool must hold at least two, or nothing is
        // found to compare with.
        if (highest == nullptr || indexOf(*other) > indexOf(*highest)) highest = other.get();
    }
    const int top = indexOf(*highest);
    const int own = indexOf(thrown);
    if (top <= own) return;
    // Swapping keeps the popups and the basket above every nut.
    setChildIndex(thrown, static_cast<std::size_t>(top));
    // With the thrown nut at 12 and the highest at 17, the first move pushes the highest down to
    // 16; this one puts it at 12 and returns those between to their old places.
    setChildIndex(*highest, static_cast<std::size_t>(own));
}

void GameScene2::_playNeko(const TouchEvent&) {
    // One meow at a time: the flag stays 1 until the sound's end callback clears it.
    if (catVoiceFlg == 1) return;
    catVoiceFlg = 1;
    catListening_ = true;
    // The meow may end after the scene is gone; the handler checks first.
    sounds.catSound.play(levels.volume30, 1, [weak = weak_from_this()] {
        if (const auto self = weak.lock()) static_cast<GameScene2&>(*self)._catVoiceEnd();
    });
}

void GameScene2::_catVoiceEnd() {
    if (!catListening_) return;
    catListening_ = false;
    catVoiceFlg = 0;
}

// --- Menu and the result ----------------------------------------------------------

void GameScene2::_close_go_pop(const TouchEvent&) {
    // The shell drops this scene on the way; keep it until the handler ends.
    const auto keepAlive = shared_from_this();
    click();
    goPop_.visible = false;
    // Takes off the popup's listeners and ad. The scene's own stopAd below also hides the tips
    // bar, and runs after changeGame, which is why keepAlive is needed.
    goPop_._end();
    nextSceneNum = 2;
    changeGame();
    stopAd();
}

void GameScene2::closeCurtainFor(int sceneNum) {
    click();
    // changeGame passes this number to the shell, so it is set before the curtain starts to close.
    nextSceneNum = sceneNum;
    require<Fusuma>("fusuma").close();
    stopAd();
    goPop_.stopAd();
    // With the handlers gone, a second tap cannot pick another scene while the curtain closes.
    _removeTapEvent();
}

void GameScene2::_game1_btn(const TouchEvent&) {
    closeCurtainFor(1);
}

void GameScene2::_game3_btn(const TouchEvent&) {
    closeCurtainFor(3);
}

void GameScene2::title_back(const TouchEvent&) {
    const auto keepAlive = shared_from_this();
    stopAd();
    goPop_.stopAd();
    click();
    parentMC.gameToTitle();
}

void GameScene2::_openZukan(const TouchEvent&) {
    // The ad belongs to the scene before the start and to the popup after time up, so gameFlag
    // decides who stops it; _closeZukan restarts it by the same rule. During the harvest the menu
    // bar is parked.
    if (gameFlag == 0) stopAd();
    if (gameFlag == 2) goPop_.stopAd();
    zukan_.x = 0;
    zukan_.y = 0;
    zukan_._open();
}

void GameScene2::_closeZukan(const TouchEvent&) {
    zukan_._close();
    zukan_.x = ZUKAN_PARKED_X;
    if (gameFlag == 0) startAd();
    if (gameFlag == 2) goPop_.startAd();
}

void GameScene2::_osusume_btn(const TouchEvent&) {
    click();
    parentMC.call_appJisha_start();
    parentMC.ad_appJisha->_start();
}

}  // namespace kelvorn::game
