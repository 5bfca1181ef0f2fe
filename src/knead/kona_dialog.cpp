/*
 * Shows the flour in stock and what a draw would leave, and lets two buttons show and hide the
 * confirmation. The handlers are attached in _open and detached in _close. setOwner has to come
 * before a draw: until then the span of counts is empty and every dish passes for one never made.
 */
#include "knead/kona_dialog.hpp"

#include <cstdio>
#include <string>

#include "knead/game_scene3.hpp"
#include "runtime/text_field.hpp"

namespace kelvorn::game {

namespace {

std::string twoDecimals(double grams, const char* unit) {
    char text[48];
    std::snprintf(text, sizeof text, "%.2f%s", grams, unit);
    return text;
}

}  // namespace

KonaDialog::KonaDialog(Library& library, const Symbol& symbol)
    : MovieClip(library, symbol),
      kakunin_(require<MovieClip>("kakunin")),
      konaText_(require<Container>("konaryouHyouji").require<TextField>("kona_text")),
      ketteiKonaText_(kakunin_.require<TextField>("kettei_kona_text")) {
    gotoAndStop(1);
}

KonaDialog::~KonaDialog() {
    _close();
}

void KonaDialog::setOwner(GameScene3& owner) {
    owner_ = &owner;
    ITEM_NUM_MAX = GameScene3::ITEM_NUM_MAX;
    shojiItemArray = owner.shojiItemArray;
}

bool KonaDialog::_open(double amount) {
    // Exactly 200 g is enough and shows 0.00g as the rest; 1234.5 g shows 1234.50 and 1034.50g.
    if (amount < SHIYOU_KONA) return false;
    kakunin_.visible = false;
    nowKonaRyou = amount;
    require("kettei_btn").onTouchDown().attach(this, &KonaDialog::_kettei);
    kakunin_.require("chushi_btn").onTouchDown().attach(this, &KonaDialog::_chushi);
    konaText_.setText(twoDecimals(amount, ""));
    ketteiKonaText_.setText(twoDecimals(amount - SHIYOU_KONA, "g"));
    return true;
}

void KonaDialog::_close() {
    // childByName lets a button be missing, where require would insist on it; the destructor comes
    // through here too.
    if (DisplayObject* b = childByName("kettei_btn")) b->onTouchDown().detachOwner(this);
    if (DisplayObject* b = kakunin_.childByName("chushi_btn")) b->onTouchDown().detachOwner(this);
}

int KonaDialog::getItemNum() const {
    return ItemChusen::getItemNum(shojiItemArray);
}

void KonaDialog::click() const {
    if (owner_ != nullptr) owner_->click();
}

void KonaDialog::_kettei(const TouchEvent&) {
    click();
    kakunin_.visible = true;
}

void KonaDialog::_chushi(const TouchEvent&) {
    click();
    kakunin_.visible = false;
}

}  // namespace kelvorn::game
