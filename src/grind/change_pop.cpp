/*
 * Runs the popup in which the player picks a character's mill. _open must come first: it stores
 * the scene that the button handlers call and fills the list from the save. A tap on an unlocked
 * entry puts its number in tempCharaNum and opens the confirmation on frame 2. Only a yes copies
 * it to charaNum; closing then detaches the handlers and tells the scene.
 */
#include "grind/change_pop.hpp"

#include <string>

#include "grind/comp_text.hpp"
#include "grind/game_scene1.hpp"
#include "grind/kelvorn.hpp"
#include "grind/kelvorn_pro.hpp"
#include "runtime/text_field.hpp"
#include "save/keys.hpp"

namespace kelvorn::game {

namespace keys = save::keys;

namespace {

constexpr int kPreviewFrame = 105;
// Read after "N" on a lock: "at N percent".
constexpr const char* kThresholdSuffix = "％で";

// A miniature mill in one character's look, standing still and empty.
void showMill(Kelvorn& mill, int frame, int n) {
    mill.gotoAndStop(frame);
    mill.hideSoba();
    mill.kaoMC().setChara(n);
}

}  // namespace

ChangePop::ChangePop(Library& library, const Symbol& symbol)
    : MovieClip(library, symbol),
      compText_(require<TextField>("comp_text")),
      kakuninPop_(require<MovieClip>("kakunin_pop")),
      preview_(kakuninPop_.require<Kelvorn>("kelvorn")) {
    // Characters count from 1 and slots from 0, so "tap1" goes into slot 0.
    for (int n = 1; n <= CHARA_MAX; ++n)
        taps_[static_cast<std::size_t>(n - 1)] = &require<MovieClip>("tap" + std::to_string(n));
    gotoAndStop(1);
}

ChangePop::~ChangePop() {
    detachAll();
}

void ChangePop::_open(GameScene1& parentMC) {
    parentMC_ = &parentMC;
    so_ = parentMC.so;
    charaNum = parentMC.charaNum;
    CHARA_NUM_MAX = GameScene1::CHARA_NUM_MAX;
    // Each handler copies its own n and is keyed to this popup, which lets detachAll remove them
    // by owner.
    for (int n = 1; n <= CHARA_MAX; ++n)
        tap(n).onTouchDown().attach(HandlerKey::of(this),
                                    [this, n](const TouchEvent&) { _tap(n); });
    require("osusume_btn").onTouchDown().attach(parentMC_, &GameScene1::_osusume_btn);
    require("close_btn").onTouchDown().attach(this, &ChangePop::_tapClose);
    // The completion value must be read before the list is filled, because the locks are decided
    // by comparing with it.
    markSeen();
    readComp();
    fillList();
    gotoAndStop(1);
    kakuninPop_.require("yes_btn").onTouchDown().attach(this, &ChangePop::_kettei);
    kakuninPop_.require("no_btn").onTouchDown().attach(this, &ChangePop::_closeKakunin);
    showMill(preview_, kPreviewFrame, charaNum);
}

// Marks each released character as seen. Indexes run from 0 here, unlike the tap numbers, and the
// save is written only when a flag really changes.
void ChangePop::markSeen() {
    for (int i = 0; i < CHARA_NUM_MAX; ++i) {
        if (save::read(so_->data, keys::kaihouKelvornFlgKey(i)) != 1) continue;
        if (save::read(so_->data, keys::checkKelvornFlgKey(i)) == 1) continue;
        so_->data[keys::checkKelvornFlg(i)] = 1;
        so_->flush();
    }
}

void ChangePop::readComp() {
    auto key = keys::compKey();
    // The current comp serves as the fallback, so a save without the value leaves it unchanged.
    key.fallback = comp;
    comp = save::read(so_->data, key);
    compText_.setText(compText(comp));
}

void ChangePop::fillList() {
    for (int n = 1; n <= CHARA_MAX; ++n) {
        MovieClip& button = tap(n);
        button.gotoAndStop(n);
        button.require("waku").visible = n == charaNum;
        const int threshold = KelvornPro::getCompNum(n);
        auto& mask = button.require<Container>("clearMask");
        // Locked while the threshold is above comp: with a threshold of 30, 29 shows the mask
        // reading "30％で" and 30 removes it. _tap applies the same limit.
        mask.visible = threshold > comp;
        if (mask.visible)
            mask.require<TextField>("_in_text")
                .setText(std::to_string(threshold) + kThresholdSuffix);
        showMill(button.require<Kelvorn>("kelvorn"), 1, n);
    }
}

void ChangePop::detachAll() {
    for (MovieClip* button : taps_) {
        if (button != nullptr) button->onTouchDown().detachOwner(this);
    }
    if (DisplayObject* close = childByName("close_btn")) close->onTouchDown().detachOwner(this);
    // This handler was attached with the scene as its owner, so detachOwner(this) would not find
    // it.
    if (DisplayObject* osusume = childByName("osusume_btn"); osusume && parentMC_)
        osusume->onTouchDown().detach(parentMC_, &GameScene1::_osusume_btn);
    for (const char* name : {"yes_btn", "no_btn"}) {
        if (DisplayObject* b = kakuninPop_.childByName(name)) b->onTouchDown().detachOwner(this);
    }
}

void ChangePop::_close() {
    // Detaching comes before the scene is told, and neither this method nor its callers touch a
    // member after that call.
    detachAll();
    if (parentMC_ != nullptr) parentMC_->_closeChangePop();
}

void ChangePop::_tap(int n) {
    // A locked entry returns before the click and leaves tempCharaNum alone.
    if (comp < KelvornPro::getCompNum(n)) return;
    parentMC_->click();
    tempCharaNum = n;
    openKakunin();
}

void ChangePop::openKakunin() {
    gotoAndStop(2);
    kakuninPop_.gotoAndStop(tempCharaNum);
    showMill(preview_, kPreviewFrame, tempCharaNum);
}

void ChangePop::_tapClose(const TouchEvent&) {
    parentMC_->click();
    _close();
}

void ChangePop::_kettei(const TouchEvent&) {
    parentMC_->click();
    gotoAndStop(1);
    // Must be set before _close, which calls the scene while charaNum holds the choice.
    charaNum = tempCharaNum;
    _close();
}

// Returns to the list with charaNum untouched; the next accepted tap overwrites tempCharaNum.
void ChangePop::_closeKakunin(const TouchEvent&) {
    parentMC_->click();
    gotoAndStop(1);
}

}  // namespace kelvorn::game
