// The collection book: every dish of the catalogue, nine to a page, with
// its number, its rarity badge, whether it is owned and, for an owned dish
// not looked at yet, a NEW mark; the completion line; and a detail page for
// each owned dish. Opening a detail page the first time marks the dish as
// seen in the save record, which takes its NEW mark away for good.
//
// Every game scene places one, parked off-screen, hands it its owner
// (ZukanOwner::of), moves it to (0, 0) before `_open` and parks it again
// after `_close`. The scene, not the book, listens to `close_btn`.
//
// Frames: 1 the list page, 2 the detail page over it.
#pragma once

#include <array>
#include <memory>
#include <optional>
#include <string>

#include "book/zukan_owner.hpp"
#include "runtime/library.hpp"
#include "runtime/movie_clip.hpp"

namespace kelvorn {
class TextField;
}  // namespace kelvorn

namespace kelvorn::game {

class Zukan : public MovieClip {
  public:
    static constexpr int LIST_PAGE_MAX = 12;
    static constexpr int ICON_NUM = 9;

    Zukan(Library& library, const Symbol& symbol);
    ~Zukan() override;

    // Takes the owner's shared objects and fits the page buttons to the
    // screen's height; the book stays on its list frame.
    void setOwner(const ZukanOwner& owner);

    void _open();
    void _close();
    void startAd();
    void stopAd();
    // Draws list page `listPageNum`.
    void changeListIcon();

    // Touch-down handlers.
    void _openNextPage(const TouchEvent& event);
    void _openPrevPage(const TouchEvent& event);
    void _openShousai1(const TouchEvent&) { _openShousai(1); }
    void _openShousai2(const TouchEvent&) { _openShousai(2); }
    void _openShousai3(const TouchEvent&) { _openShousai(3); }
    void _openShousai4(const TouchEvent&) { _openShousai(4); }
    void _openShousai5(const TouchEvent&) { _openShousai(5); }
    void _openShousai6(const TouchEvent&) { _openShousai(6); }
    void _openShousai7(const TouchEvent&) { _openShousai(7); }
    void _openShousai8(const TouchEvent&) { _openShousai(8); }
    void _openShousai9(const TouchEvent&) { _openShousai(9); }
    void _openShousai(int slot);
    void _closeShousai(const TouchEvent& event);

    MovieClip& tap(int slot) const { return *taps_[static_cast<std::size_t>(slot - 1)]; }
    MovieClip& rareMark(int slot) const { return *rareMarks_[static_cast<std::size_t>(slot - 1)]; }

    int ITEM_NUM_MAX = ItemPro::ITEM_NUM_MAX;
    int listPageNum = 1;
    int itemNo = 1;
    // The completion last read; a bad stored value leaves it as it was.
    double comp = 0;

  private:
    void readComp();
    void drawSlot(int slot, int n);
    int dishOf(int slot) const { return slot + (listPageNum - 1) * ICON_NUM; }
    bool owned(int n) const;
    void detachAll();
    void playPage() const;

    std::optional<ZukanOwner> owner_;
    std::array<MovieClip*, ICON_NUM> taps_{};
    std::array<MovieClip*, ICON_NUM> rareMarks_{};
    DisplayObject& nextBtn_;
    DisplayObject& prevBtn_;
    DisplayObject& closeBtn_;
    TextField& compText_;
    // Where the page buttons stand for a 960-unit-high screen.
    const double nextBaseY_, prevBaseY_;
    // The detail clip exists from the first detail page on; the book keeps
    // it so the back handler can be taken off from the list frame too.
    std::weak_ptr<MovieClip> in_;
};

}  // namespace kelvorn::game
