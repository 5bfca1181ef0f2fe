// The grinding scene's collection book, on a record that owns and has seen
// the dishes a test chooses, with the book's controls at hand.
#pragma once

#include <initializer_list>
#include <string>

#include "book/zukan.hpp"
#include "grind/grind_fixture.hpp"
#include "runtime/text_field.hpp"

namespace kelvorn::game::testing {

class BookFixture : public GrindFixture {
  protected:
    // Enters the scene with dishes `owned` made once and `seen` looked at
    // (dish numbers), lets `prepare` change the record further, and opens
    // the book from the menu.
    void openBook(std::initializer_list<int> owned = {}, std::initializer_list<int> seen = {},
                  const std::function<void(save::Record&)>& prepare = {}) {
        enter([&](save::Record& r) {
            for (const int n : owned) r[save::keys::item(n - 1)] = 1;
            for (const int n : seen) r[save::keys::check(n - 1)] = 1;
            if (prepare) prepare(r);
        });
        open();
    }
    void open() { tap("gameScene1.menu_bar.zukan_btn"); }
    void close() { tap("gameScene1.zukan.close_btn"); }

    Zukan& book() { return scene().zukan(); }
    MovieClip& slot(int i) { return book().tap(i); }
    std::string noText(int i) { return slot(i).require<TextField>("no_text").text(); }
    int badge(int i) { return book().rareMark(i).currentFrame(); }
    // The NEW mark's frame: 1 hidden, 2 shown; 0 on a frame without one.
    int newMark(int i) {
        auto* mark = slot(i).child<MovieClip>("newMark");
        return mark != nullptr ? mark->currentFrame() : 0;
    }
    std::string compShown() { return book().require<TextField>("comp_text").text(); }
    MovieClip& detail() { return book().require<MovieClip>("_in"); }

    void pressSlot(int i) { tap("gameScene1.zukan.tap" + std::to_string(i)); }
    void next() { tap("gameScene1.zukan.next_btn"); }
    void prev() { tap("gameScene1.zukan.prev_btn"); }
    // The detail page is gone by the time the finger lifts.
    void back() { press("gameScene1.zukan._in.back_btn"); }
    void toPage(int p) {
        while (book().listPageNum < p) next();
    }

    int pageSounds() {
        int n = 0;
        for (const auto& e : sounds()) n += e.event == "play" && e.sound == "PageSound";
        return n;
    }
    int flushes() { return recordInt(save::keys::savelastIterator); }
};

}  // namespace kelvorn::game::testing
