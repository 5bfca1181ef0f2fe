/*
 * _open fills the popup for one dish and leaves it stopped at frame 1. Once the clip is played,
 * its frame scripts bring in the name and finally call ready, which starts everything that must
 * wait for the animation. A tap on the close button then hands control back to the owner. setOwner
 * must run before _open, which indexes the owner's counts without a range check.
 */
#include "knead/kone_pop.hpp"

#include <cstdio>

#include "book/dish_name.hpp"
#include "common/ad.hpp"
#include "knead/completion.hpp"
#include "knead/game_scene3.hpp"
#include "knead/item_pro.hpp"
#include "runtime/text_field.hpp"
#include "shell/main.hpp"

namespace kelvorn::game {

namespace {

constexpr double kNameTwoLinesY = -38;
constexpr double kNameOneLineY = -19;

}  // namespace

NewMarkComp::NewMarkComp(Library& library, const Symbol& symbol) : MovieClip(library, symbol) {
    auto& compMC = require<MovieClip>("compMC");
    addFrameScript(1, [this] { visible = false; });
    addFrameScript(2, [this, &compMC] {
        visible = true;
        compMC.visible = false;
    });
    addFrameScript(TSUDUMI_FRAME, [this] {
        // The owner is looked up when the frame plays, because setOwner comes after the
        // constructor; without an owner the mark appears without its drum.
        if (owner_ != nullptr) owner_->sounds.tsudumiSound.play(owner_->levels.volume100);
    });
    addFrameScript(COMP_FRAME, [&compMC] { compMC.visible = true; });
    gotoAndStop(1);
}

KonePop::KonePop(Library& library, const Symbol& symbol)
    : MovieClip(library, symbol),
      icon_(require<MovieClip>("icon")),
      itemName_(require<MovieClip>("itemName")),
      newMark_(icon_.require<NewMarkComp>("newMark")),
      noText_(icon_.require<TextField>("no_text")) {
    addFrameScript(1, [this] { itemName_.visible = false; });
    addFrameScript(NAME_FRAME, [this] { itemName_.visible = true; });
    addFrameScript(READY_FRAME, [this] { ready(); });
    gotoAndStop(1);
}

KonePop::~KonePop() {
    if (DisplayObject* close = childByName("close_btn")) close->onTouchDown().detachOwner(this);
}

void KonePop::setOwner(GameScene3& owner) {
    owner_ = &owner;
    ITEM_NUM_MAX = GameScene3::ITEM_NUM_MAX;
    shojiItemArray = owner.shojiItemArray;
    newMark_.setOwner(owner);
}

void KonePop::_open(int itemNum) {
    // Dish numbers and clip frames both count from 1, so index 0 shows frame 1 and the text
    // No.001.
    itemNo = itemNum + 1;
    rareLevel = ItemPro::getRareLevel(itemNum);
    icon_.gotoAndStop(itemNo);
    itemName_.gotoAndStop(itemNo);
    auto& name = itemName_.require<TextField>("name_text");
    name.setText(phrasedItemName(itemNo));
    // The plate holds two lines; a name of one sits in its middle.
    name.y = name.lines().size() > 1 ? kNameTwoLinesY : kNameOneLineY;
    itemName_.visible = false;
    require<MovieClip>("rareBadge").gotoAndStop(rareLevel + 1);
    char no[16];
    std::snprintf(no, sizeof no, "No.%03d", itemNo);
    noText_.setText(no);
    const auto at = static_cast<std::size_t>(itemNum);
    const int seen = owner_ != nullptr ? owner_->zukanCheckArray[at] : 0;
    // The made dish is already in the counts when the popup is prepared, so a first one stands at
    // 1 and only a count above 1 means an earlier one. A check value of 1 also rules out the NEW
    // mark.
    if (seen == 1 || shojiItemArray[at] > 1) {
        newFlg = 0;
    } else {
        newFlg = 1;
        // The new dish is included in owned, so the completion before it is that of owned - 1:
        // with 28 dishes owned, the panel shows the figures for 27 and 28.
        const int owned = ownedDishes(shojiItemArray);
        auto& compMC = newMark_.require<Container>("compMC");
        compMC.require<TextField>("nowComp").setText(roundedComp(owned));
        compMC.require<TextField>("preComp").setText(roundedComp(owned - 1));
    }
    // The popup is reused, so the mark goes back to its hidden frame; otherwise it could still
    // show from the previous dish.
    newMark_.gotoAndStop(1);
    gotoAndStop(1);
}

void KonePop::ready() {
    stop();
    if (newFlg == 1) newMark_.gotoAndPlay(2);
    // Attached only now, so a touch during the animation cannot close the popup early.
    require("close_btn").onTouchDown().attach(this, &KonePop::_tapClose);
    startAd();
    playFanfare();
}

void KonePop::playFanfare() const {
    if (owner_ == nullptr) return;
    const Sounds& s = owner_->sounds;
    const SoundLevels& l = owner_->levels;
    switch (rareLevel) {
        case 0:
            s.nGetSound.play(l.volume50);
            break;
        case 1:
            s.rGetSound.play(l.volume50);
            break;
        case 2:
            s.srGetSound.play(l.volume100);
            break;
        // Takes level 3, the only other value getRareLevel returns.
        default:
            s.ssrGetSound.play(l.volume100);
            break;
    }
}

void KonePop::_tapClose(const TouchEvent&) {
    // Detached before the owner is told, so a second tap cannot close the popup twice; the next
    // ready attaches it again.
    require("close_btn").onTouchDown().detachOwner(this);
    if (owner_ == nullptr) return;
    owner_->click();
    owner_->_closeItemPop();
}

void KonePop::_close() {
    stopAd();
}

void KonePop::startAd() {
    if (owner_ == nullptr) return;
    owner_->parentMC.ad_fotter->_setDisplayFotter(40);
    owner_->parentMC.ad_fotter->_start();
}

void KonePop::stopAd() {
    if (owner_ != nullptr) owner_->parentMC.ad_fotter->_stop();
}

}  // namespace kelvorn::game
