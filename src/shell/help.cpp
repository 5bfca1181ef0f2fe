/*
 * Shows the help pages as frames of one clip, page n on frame n. Opening attaches the touch
 * handlers of both arrows and goes to page 1. Pressing an arrow clicks and turns the page, and
 * releasing it returns the arrow to frame 1. Closing detaches the handlers and also happens on
 * destruction.
 */
#include "shell/help.hpp"

#include "shell/main.hpp"
#include "shell/scene.hpp"

namespace kelvorn::game {

Help::Help(Library& library, const Symbol& symbol) : MovieClip(library, symbol) {
    require<MovieClip>("close_btn");
    rightBtn();
    leftBtn();
    stop();
}

Help::~Help() {
    _close();
}

MovieClip& Help::rightBtn() const {
    return require<MovieClip>("right_btn");
}
MovieClip& Help::leftBtn() const {
    return require<MovieClip>("left_btn");
}

void Help::click() {
    if (parentMC != nullptr)
        parentMC->parentMC.sounds.clickSound.play(parentMC->parentMC.levels.clickVolume);
}

void Help::_open(Scene& opener) {
    parentMC = &opener;
    rightBtn().onTouchDown().attach(this, &Help::_rightDown);
    rightBtn().onTouchUp().attach(this, &Help::_rightUp);
    leftBtn().onTouchDown().attach(this, &Help::_leftDown);
    leftBtn().onTouchUp().attach(this, &Help::_leftUp);
    nowPage = 1;
    changePage(1);
}

void Help::_close() {
    // Looked up with a null check, unlike in _open, since the destructor comes here too.
    if (auto* right = child<MovieClip>("right_btn")) {
        right->onTouchDown().detach(this, &Help::_rightDown);
        right->onTouchUp().detach(this, &Help::_rightUp);
    }
    if (auto* left = child<MovieClip>("left_btn")) {
        left->onTouchDown().detach(this, &Help::_leftDown);
        left->onTouchUp().detach(this, &Help::_leftUp);
    }
}

void Help::showArrow(MovieClip& arrow, bool shown) {
    // Turning from page 3 to 4 hides the right arrow and then sets it to frame 2; this resets it
    // when page 3 shows it again.
    if (shown && !arrow.visible) arrow.gotoAndStop(1);
    arrow.visible = shown;
}

void Help::changePage(int pageNum) {
    if (pageNum < PAGE_MIN || pageNum > PAGE_MAX) return;
    nowPage = pageNum;
    gotoAndStop(pageNum);
    showArrow(rightBtn(), pageNum != PAGE_MAX);
    showArrow(leftBtn(), pageNum != PAGE_MIN);
}

void Help::_rightDown(const TouchEvent&) {
    // changePage would ignore page 5 anyway, but the click would still sound.
    if (nowPage >= PAGE_MAX) return;
    click();
    changePage(nowPage + 1);
    rightBtn().gotoAndStop(2);
}

void Help::_rightUp(const TouchEvent&) {
    rightBtn().gotoAndStop(1);
}

void Help::_leftDown(const TouchEvent&) {
    if (nowPage <= PAGE_MIN) return;
    click();
    changePage(nowPage - 1);
    leftBtn().gotoAndStop(2);
}

void Help::_leftUp(const TouchEvent&) {
    leftBtn().gotoAndStop(1);
}

}  // namespace kelvorn::game
