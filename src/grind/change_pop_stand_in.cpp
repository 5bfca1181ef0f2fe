/*
 * Takes over the scene's character on opening; a touch on the close button detaches the handler
 * and calls the scene's _closeChangePop.
 */
#include "grind/change_pop_stand_in.hpp"

#include "grind/game_scene1.hpp"

namespace kelvorn::game {

ChangePopStandIn::ChangePopStandIn(Library& library, const Symbol& symbol)
    : MovieClip(library, symbol) {
    require("close_btn");
}

ChangePopStandIn::~ChangePopStandIn() {
    // The button may be gone by now, so a missing one is tolerated; require is kept for the live
    // popup.
    if (DisplayObject* close = childByName("close_btn")) close->onTouchDown().detachOwner(this);
}

void ChangePopStandIn::_open(GameScene1& parentMC) {
    parentMC_ = &parentMC;
    charaNum = parentMC.charaNum;
    require("close_btn").onTouchDown().attach(this, &ChangePopStandIn::_tapClose);
}

void ChangePopStandIn::_close() {
    require("close_btn").onTouchDown().detach(this, &ChangePopStandIn::_tapClose);
    if (parentMC_ != nullptr) parentMC_->_closeChangePop();
}

void ChangePopStandIn::_tapClose(const TouchEvent&) {
    if (parentMC_ != nullptr) parentMC_->click();
    _close();
}

}  // namespace kelvorn::game
