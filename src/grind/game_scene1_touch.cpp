// The grinding scene's touch handlers, the character popup's close and the
// review line it counts.
#include "book/zukan.hpp"
#include "grind/change_pop.hpp"
#include "grind/fukidashi.hpp"
#include "grind/game_scene1.hpp"
#include "grind/kelvorn.hpp"
#include "save/keys.hpp"
#include "shell/main.hpp"
#include "shell/shell_clips.hpp"

namespace kelvorn::game {

namespace keys = save::keys;
// --- Touch handlers ------------------------------------------------------------

void GameScene1::click() const {
    sounds.clickSound.play(levels.clickVolume);
}

// A free handle accepts any pointer; once one holds it, events of the others are turned away, so a
// second finger can neither steer nor release the mill.
bool GameScene1::otherThanGrip(const TouchEvent& event) const {
    return gripPointer_.has_value() && event.pointerId != *gripPointer_;
}

void GameScene1::_trackPointer(const TouchEvent& event) {
    if (otherThanGrip(event)) return;
    const Point p = globalToLocal({event.stageX, event.stageY});
    mouseX = p.x;
    mouseY = p.y;
}

// The press point becomes the previous position, cut to whole pixels, so movement of the new hold
// is not measured from where an earlier one ended.
void GameScene1::_gripHandle(const TouchEvent& event) {
    if (otherThanGrip(event)) return;
    gripPointer_ = event.pointerId;
    tapFlg = 1;
    const Point p = globalToLocal({event.stageX, event.stageY});
    prevMouseX = static_cast<int>(p.x);
    prevMouseY = static_cast<int>(p.y);
}

void GameScene1::_releaseHandle(const TouchEvent& event) {
    if (otherThanGrip(event)) return;
    gripPointer_.reset();
    tapFlg = 0;
}

void GameScene1::_openZukan(const TouchEvent&) {
    stopAd();
    zukan_.x = 0;
    zukan_.y = 0;
    zukan_._open();
}

void GameScene1::_closeZukan(const TouchEvent&) {
    zukan_._close();
    zukan_.x = ZUKAN_PARKED_X;
    if (fukidashi_.setSysSerif(charaNum, Fukidashi::SYS_ZUKAN)) talkKelvorn();
    startAd();
}

// The scene number is stored before the curtain starts to close; the scene itself is not changed
// here.
void GameScene1::closeCurtainFor(int sceneNum) {
    click();
    nextSceneNum = sceneNum;
    require<Fusuma>("fusuma").close();
    stopAd();
}

void GameScene1::_game2_btn(const TouchEvent&) {
    closeCurtainFor(2);
}

void GameScene1::_game3_btn(const TouchEvent&) {
    closeCurtainFor(3);
}

// The scene must be owned by a shared_ptr, or shared_from_this throws.
void GameScene1::title_back(const TouchEvent&) {
    // The shell drops this scene on the way; keep it until the handler ends.
    const auto keepAlive = shared_from_this();
    click();
    parentMC.gameToTitle();
    stopAd();
}

void GameScene1::_tapKelvorn(const TouchEvent&) {
    talkKelvorn();
    // Set after talkKelvorn, so that the laughing face replaces whatever expression that call
    // chose.
    kelvorn_.kaoMC().setCharaHyoujou(2);
    kelvorn_.kaoMC().startCharaTalk();
}

void GameScene1::_openChangePop(const TouchEvent&) {
    stopIconAd();
    click();
    changePop_.x = 0;
    changePop_.y = 0;
    changePop_._open(*this);
}

void GameScene1::_tapKonaHyouji(const TouchEvent&) {
    if (fukidashi_.setSysSerif(charaNum, Fukidashi::SYS_KONERU)) talkKelvorn();
}

void GameScene1::_osusume_btn(const TouchEvent&) {
    click();
    parentMC.call_appJisha_start();
    parentMC.ad_appJisha->_start();
}

// --- Character popup and review line -------------------------------------------

void GameScene1::_closeChangePop() {
    startIconAd();
    changePop_.x = PARKED_X;
    // Closing with the same character leaves the face, the bubble and the save alone.
    if (changePop_.charaNum != charaNum) {
        charaNum = changePop_.charaNum;
        kelvorn_.kaoMC().setChara(charaNum);
        fukidashi_.deleteFukidashi();
        so->data[std::string(keys::charaNum)] = charaNum;
        so->flush();
    }
    // Runs on every close, changed or not, and after charaNum is updated, because the review line
    // is asked for under the current character.
    checkReview();
    newMark_.gotoAndStop(1);
    newMark_.visible = false;
}

// Counts closings in the save until the interval is reached, then starts again from 0. With an
// interval of 5, a stored 4 becomes 5, is saved as 0 and asks for the line. Once the review flag
// is 1, nothing is counted or written.
void GameScene1::checkReview() {
    if (save::read(so->data, keys::reviewFlgKey()) == 1) return;
    int kaisuu = save::read(so->data, keys::closeChPopKaisuuKey());
    bool request = false;
    if (kaisuu == 0) {
        kaisuu = 1;
    } else if (++kaisuu >= REVIEW_KANKAKU) {
        kaisuu = 0;
        request = true;
    }
    // Saved before the line is tried, so a line that setSysSerif turns down still uses up its
    // interval.
    so->data[std::string(keys::closeChPopKaisuu)] = kaisuu;
    so->flush();
    if (request && fukidashi_.setSysSerif(charaNum, Fukidashi::SYS_APPLI)) talkKelvorn();
}
}  // namespace kelvorn::game
