/*
 * Draws the book from the owning scene's tables and turns touches into page changes. setOwner()
 * must come first, as _open() and _close() do nothing without an owner. _open() starts at page 1
 * and attaches the handlers that _close() and the destructor take off; in between, listPageNum
 * decides which dishes the slots stand for. A tapped slot leads through _openShousai() to the
 * detail frame, and _closeShousai() returns to the list page it came from.
 */
#include "book/zukan.hpp"

#include <cstdio>

#include "book/dish_name.hpp"
#include "common/ad.hpp"
#include "grind/comp_text.hpp"
#include "runtime/text_field.hpp"
#include "save/keys.hpp"

namespace kelvorn::game {

namespace keys = save::keys;

namespace {

constexpr const char* kCompPrefix = "コンプリート率：";
constexpr int kNoBadgeFrame = 5;
constexpr int kHiddenNewMark = 1;
constexpr int kShownNewMark = 2;
constexpr int kListFrame = 1;
constexpr int kDetailFrame = 2;

using SlotHandler = void (Zukan::*)(const TouchEvent&);
// A touch handler is not told its slot, so each slot has its own, found at slot - 1.
constexpr std::array<SlotHandler, Zukan::ICON_NUM> kSlotHandlers = {
    &Zukan::_openShousai1, &Zukan::_openShousai2, &Zukan::_openShousai3,
    &Zukan::_openShousai4, &Zukan::_openShousai5, &Zukan::_openShousai6,
    &Zukan::_openShousai7, &Zukan::_openShousai8, &Zukan::_openShousai9};

std::string numberLabel(int n) {
    char text[16];
    std::snprintf(text, sizeof text, "No.%03d", n);
    return text;
}

}  // namespace

Zukan::Zukan(Library& library, const Symbol& symbol)
    : MovieClip(library, symbol),
      nextBtn_(require("next_btn")),
      prevBtn_(require("prev_btn")),
      closeBtn_(require("close_btn")),
      compText_(require<TextField>("comp_text")),
      nextBaseY_(nextBtn_.y),
      prevBaseY_(prevBtn_.y) {
    // The detail page names the dish from the catalogue.
    ItemPro::load(library.assetRoot());
    for (int slot = 1; slot <= ICON_NUM; ++slot) {
        const auto at = static_cast<std::size_t>(slot - 1);
        taps_[at] = &require<MovieClip>("tap" + std::to_string(slot));
        rareMarks_[at] = &require<MovieClip>("rareMark" + std::to_string(slot));
    }
    gotoAndStop(kListFrame);
}

Zukan::~Zukan() {
    detachAll();
}

// The buttons are placed from their stored base heights, so a repeated call does not add up the
// shift. A stdY of -100 puts them 50 lower.
void Zukan::setOwner(const ZukanOwner& owner) {
    owner_.emplace(owner);
    ITEM_NUM_MAX = owner.ITEM_NUM_MAX;
    // Taller screens push the page buttons down towards the bottom bar.
    nextBtn_.y = nextBaseY_ - owner.stdY / 2.0;
    prevBtn_.y = prevBaseY_ - owner.stdY / 2.0;
    gotoAndStop(kListFrame);
}

// --- Opening and closing -------------------------------------------------------

void Zukan::_open() {
    if (!owner_) return;
    playPage();
    listPageNum = 1;
    changeListIcon();
    gotoAndStop(kListFrame);
    closeBtn_.visible = true;
    nextBtn_.onTouchDown().attach(this, &Zukan::_openNextPage);
    prevBtn_.onTouchDown().attach(this, &Zukan::_openPrevPage);
    for (int slot = 1; slot <= ICON_NUM; ++slot)
        tap(slot).onTouchDown().attach(this, kSlotHandlers[static_cast<std::size_t>(slot - 1)]);
    readComp();
    startAd();
}

void Zukan::_close() {
    if (!owner_) return;
    playPage();
    detachAll();
    stopAd();
}

void Zukan::startAd() {
    // Placing comes before starting: _setDisplayFotter() loads a failed or overdue page, and a
    // load under way has ngFlg cleared, so _start() does not begin another.
    owner_->ad_fotter._setDisplayFotter(40);
    owner_->ad_fotter._start();
}

void Zukan::stopAd() {
    owner_->ad_fotter._stop();
}

void Zukan::readComp() {
    auto key = keys::compKey();
    key.fallback = comp;
    comp = save::read(owner_->so->data, key);
    compText_.setText(kCompPrefix + compText(comp));
}

void Zukan::detachAll() {
    nextBtn_.onTouchDown().detachOwner(this);
    prevBtn_.onTouchDown().detachOwner(this);
    for (MovieClip* slot : taps_) {
        if (slot != nullptr) slot->onTouchDown().detachOwner(this);
    }
    // The detail clip may not exist yet, or may have gone, and its back button may be absent, so
    // neither is taken for granted here.
    if (const auto in = in_.lock()) {
        if (DisplayObject* back = in->childByName("back_btn"))
            back->onTouchDown().detachOwner(this);
    }
}

void Zukan::playPage() const {
    owner_->pageSound.play(owner_->volume100);
}

// --- The list ------------------------------------------------------------------

bool Zukan::owned(int n) const {
    // Dish numbers start at 1 and the table at 0. The index is not checked here, so callers test
    // the range first.
    return owner_->shojiItemArray[static_cast<std::size_t>(n - 1)] >= 1;
}

void Zukan::changeListIcon() {
    if (!owner_) return;
    for (int slot = 1; slot <= ICON_NUM; ++slot) drawSlot(slot, dishOf(slot));
    prevBtn_.visible = listPageNum != 1;
    nextBtn_.visible = listPageNum != LIST_PAGE_MAX;
}

void Zukan::drawSlot(int slot, int n) {
    MovieClip& icon = tap(slot);
    auto& noText = icon.require<TextField>("no_text");
    // Two more frames follow the dish pictures: with 108 dishes, 109 stands for a dish not owned
    // and 110 for a slot without a dish.
    if (n < 1 || n > ITEM_NUM_MAX) {
        icon.gotoAndStop(ITEM_NUM_MAX + 2);
        noText.setText("");
        rareMark(slot).gotoAndStop(kNoBadgeFrame);
        return;
    }
    if (owned(n)) {
        icon.gotoAndStop(n);
        const bool seen = owner_->zukanCheckArray[static_cast<std::size_t>(n - 1)] == 1;
        icon.require<MovieClip>("newMark").gotoAndStop(seen ? kHiddenNewMark : kShownNewMark);
    } else {
        icon.gotoAndStop(ITEM_NUM_MAX + 1);
    }
    // Number and badge are drawn for dishes not owned as well; rarity level 0 is badge frame 1.
    noText.setText(numberLabel(n));
    rareMark(slot).gotoAndStop(ItemPro::getRareLevel(n - 1) + 1);
}

void Zukan::_openNextPage(const TouchEvent&) {
    if (listPageNum >= LIST_PAGE_MAX) return;
    playPage();
    ++listPageNum;
    changeListIcon();
}

void Zukan::_openPrevPage(const TouchEvent&) {
    if (listPageNum <= 1) return;
    playPage();
    --listPageNum;
    changeListIcon();
}

// --- The detail page -------------------------------------------------------------

void Zukan::_openShousai(int slot) {
    // Slot 4 on page 3 is dish 4 + 2 * 9 = 22. itemNo takes the number even when the check below
    // refuses the dish.
    const int n = dishOf(slot);
    itemNo = n;
    if (n < 1 || n > ITEM_NUM_MAX || !owned(n)) return;
    playPage();
    closeBtn_.visible = false;
    auto& seen = owner_->zukanCheckArray[static_cast<std::size_t>(n - 1)];
    // `seen` refers to the scene's own table, so record and table change together, and the record
    // is flushed only on the first look.
    if (seen != 1) {
        owner_->so->data[keys::check(n - 1)] = 1;
        owner_->so->flush();
        seen = 1;
    }
    // _closeShousai() does not redraw the list, so the mark has to go now.
    tap(slot).require<MovieClip>("newMark").gotoAndStop(kHiddenNewMark);
    gotoAndStop(kDetailFrame);
    // Looked up after the frame change, because the clip may not exist while only the list has
    // been shown.
    auto& in = require<MovieClip>("_in");
    in_ = std::static_pointer_cast<MovieClip>(in.shared_from_this());
    auto& back = in.require("back_btn");
    back.visible = true;
    in.gotoAndStop(n);
    in.require<TextField>("name_text").setText(phrasedItemName(n));
    back.onTouchDown().attach(this, &Zukan::_closeShousai);
}

void Zukan::_closeShousai(const TouchEvent&) {
    playPage();
    if (const auto in = in_.lock()) in->require("back_btn").onTouchDown().detachOwner(this);
    gotoAndStop(kListFrame);
    closeBtn_.visible = true;
}

}  // namespace kelvorn::game
