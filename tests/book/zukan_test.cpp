// The collection book: its twelve pages, owned and missing dishes, NEW marks
// and the seen flag the first detail page writes, the completion line, and
// what it keeps and forgets between openings.
#include <cmath>
#include <cstdio>
#include <map>

#include "book/dish_name.hpp"
#include "book_fixture.hpp"
#include "knead/item_pro.hpp"
#include "runtime/phrase_breaks.hpp"

namespace kelvorn::game {
namespace {

using testing::BookFixture;
namespace keys = save::keys;

// Searches from the start again after each removal until no mark is left. The text is taken by
// value, so the caller's copy keeps its marks.
std::string withoutMarks(std::string text) {
    for (std::size_t at; (at = text.find(kPhraseMark)) != std::string::npos;)
        text.erase(at, kPhraseMark.size());
    return text;
}

class ZukanTest : public BookFixture {};

TEST_F(ZukanTest, TwelvePagesOfNineInCatalogueOrderWithTheirBadgesAndNoWrap) {
    // With nothing owned, every slot shows frame 109, the picture for a missing dish.
    openBook();
    // Rarity borders: N 1..55, R 56..93, SR 94..103, SSR 104..108.
    const std::map<int, int> badgeOf = {{1, 1},  {55, 1},  {56, 2},  {93, 2},
                                        {94, 3}, {103, 3}, {104, 4}, {108, 4}};
    for (int p = 1; p <= Zukan::LIST_PAGE_MAX; ++p) {
        ASSERT_EQ(book().listPageNum, p);
        EXPECT_EQ(book().require("prev_btn").visible, p != 1) << p;
        EXPECT_EQ(book().require("next_btn").visible, p != 12) << p;
        for (int i = 1; i <= 9; ++i) {
            // Page 1 starts at dish 1, and slot 9 of page 12 gives 11 * 9 + 9 = 108, the last
            // dish.
            const int n = (p - 1) * 9 + i;
            char label[16];
            std::snprintf(label, sizeof label, "No.%03d", n);
            EXPECT_EQ(noText(i), label);
            EXPECT_EQ(slot(i).currentFrame(), 109) << n;
            if (badgeOf.count(n)) {
                EXPECT_EQ(badge(i), badgeOf.at(n)) << n;
            }
        }
        if (p < 12) next();
    }
    EXPECT_EQ(noText(1), "No.100");
    EXPECT_EQ(noText(9), "No.108");
    // Discards the 11 sounds of paging forward, so the 11 counted at the end are those of paging
    // back.
    sounds();
    // The button is hidden on the last page, so the handler is called directly to show that it has
    // its own limit.
    book()._openNextPage({});
    EXPECT_EQ(book().listPageNum, 12);
    while (book().listPageNum > 1) prev();
    EXPECT_EQ(noText(1), "No.001");
    book()._openPrevPage({});
    EXPECT_EQ(book().listPageNum, 1);
    EXPECT_EQ(pageSounds(), 11) << "one per turn, none at the ends";
}

TEST_F(ZukanTest, AMissingDishShowsItsNumberAndBadgeAndIgnoresThePress) {
    openBook({2});
    EXPECT_EQ(slot(1).currentFrame(), 109);
    EXPECT_EQ(noText(1), "No.001");
    EXPECT_EQ(badge(1), 1);
    // An owned dish's frame is its own number.
    EXPECT_EQ(slot(2).currentFrame(), 2);
    const int before = flushes();
    sounds();
    pressSlot(1);
    EXPECT_EQ(book().currentFrame(), 1);
    EXPECT_TRUE(book().require("close_btn").visible);
    EXPECT_EQ(pageSounds(), 0);
    EXPECT_EQ(flushes(), before);
    // The key must be absent, not merely zero: ignoring the press means writing nothing. Keys
    // count from 0, so dish 1 has key 0.
    EXPECT_FALSE(record().contains(keys::check(0)));
}

TEST_F(ZukanTest, APageBeyondTheCatalogueShowsEmptySlotsThatTakeNoPress) {
    openBook({1});
    // No button leads here, so the page is set by hand. Its first slot would be dish 12 * 9 + 1 =
    // 109, one past the catalogue, and the slots show frame 110, no number and badge frame 5.
    book().listPageNum = 13;
    book().changeListIcon();
    for (int i = 1; i <= 9; ++i) {
        EXPECT_EQ(slot(i).currentFrame(), 110);
        EXPECT_EQ(noText(i), "");
        EXPECT_EQ(badge(i), 5);
    }
    // Goes past the touch handling to show that the handler itself refuses an empty slot.
    book()._openShousai(1);
    EXPECT_EQ(book().currentFrame(), 1);
}

TEST_F(ZukanTest, AnOwnedUnseenDishShowsNewUntilItsFirstDetailPageWhichWritesCheckOnce) {
    openBook({5, 6, 108}, {6});
    EXPECT_EQ(slot(5).currentFrame(), 5);
    EXPECT_EQ(newMark(5), 2);
    EXPECT_EQ(newMark(6), 1);
    // A missing dish's frame has no NEW mark at all, which newMark reports as 0.
    EXPECT_EQ(newMark(4), 0);
    const int before = flushes();
    sounds();
    pressSlot(5);
    // The first look is saved at once, with a single flush.
    EXPECT_EQ(flushes(), before + 1);
    EXPECT_EQ(recordInt(keys::check(4)), 1);
    // The scene's array has to follow the record, since a later redraw of the slot would otherwise
    // bring the mark back.
    EXPECT_EQ(scene().zukanCheckArray[4], 1);
    EXPECT_EQ(newMark(5), 1);
    EXPECT_EQ(book().currentFrame(), 2);
    EXPECT_EQ(detail().currentFrame(), 5);
    EXPECT_EQ(withoutMarks(detail().require<TextField>("name_text").text()),
              ItemPro::getItemName(5));
    EXPECT_FALSE(book().require("close_btn").visible);
    EXPECT_EQ(pageSounds(), 1);
    pressSlot(1);  // under the detail page: it is not reachable there
    EXPECT_EQ(detail().currentFrame(), 5);
    back();
    pressSlot(5);
    back();
    pressSlot(6);  // seen in an earlier run
    back();
    // Opening dish 5 again and dish 6, which was seen before, adds no flush.
    EXPECT_EQ(flushes(), before + 1);
    toPage(12);
    // Slot 9 on page 12 is dish 108, whose key is 107.
    pressSlot(9);
    EXPECT_EQ(detail().currentFrame(), 108);
    EXPECT_EQ(recordInt(keys::check(107)), 1);
}

TEST_F(ZukanTest, EveryDishNameBreaksOnlyBetweenItsPartsAndWords) {
    openBook();
    const std::string mark(kPhraseMark);
    for (int n = 1; n <= ItemPro::ITEM_NUM_MAX; ++n) {
        const std::string shown = phrasedItemName(n);
        EXPECT_EQ(withoutMarks(shown), ItemPro::getItemName(n)) << n;
        const std::string prefix(ItemPro::rarePrefix(ItemPro::getRareLevel(n - 1)));
        const std::string tag(ItemPro::categoryTag(n));
        // A name starts with its rarity prefix and a mark, then the category tag and another mark
        // when it has a tag.
        EXPECT_TRUE(shown.starts_with(prefix + mark + (tag.empty() ? "" : tag + mark))) << n;
        // The first middle dot must be followed by a mark. For a name without one both searches
        // find nothing and compare equal.
        EXPECT_EQ(shown.find("・" + mark), shown.find("・")) << n;
    }
    // Numbers just outside 1 to 108 give an empty name.
    EXPECT_EQ(phrasedItemName(0), "");
    EXPECT_EQ(phrasedItemName(109), "");
    // The longest name of the catalogue, on the detail page.
    int longest = 1;
    for (int n = 2; n <= ItemPro::ITEM_NUM_MAX; ++n) {
        // Length is in bytes, and on a tie the lower number stays.
        if (ItemPro::getItemName(n).size() > ItemPro::getItemName(longest).size()) longest = n;
    }
    // The dish must be owned, because pressing a missing one opens no detail page.
    scene().shojiItemArray[static_cast<std::size_t>(longest - 1)] = 1;
    // Dish 20, for example, is on page 19 / 9 + 1 = 3, in slot 19 % 9 + 1 = 2.
    toPage((longest - 1) / 9 + 1);
    pressSlot((longest - 1) % 9 + 1);
    const auto lines = detail().require<TextField>("name_text").lines();
    // At least two lines are needed for the loop below to check a break at all; the last line is
    // left out because it ends the name.
    ASSERT_GE(lines.size(), 2u);
    for (std::size_t i = 0; i + 1 < lines.size(); ++i) EXPECT_TRUE(lines[i].ends_with(mark)) << i;
}

TEST_F(ZukanTest, TheCompletionLineIsCutToATenthBelow) {
    const struct {
        double comp;
        // 6 of 108 dishes is 5.555..., shown as 5.5 where rounding would give 5.6, and 99.99 must
        // not read as 100.
        const char* shown;
    } cases[] = {{33.3333, "33.3 %"}, {99.99, "99.9 %"},          {100, "100.0 %"},
                 {0, "0.0 %"},        {1.0 / 108 * 100, "0.9 %"}, {6.0 / 108 * 100, "5.5 %"}};
    for (const auto& c : cases) {
        // Enters the scene anew for each row, because a book that stays keeps its last valid
        // figure.
        openBook({}, {}, [&](save::Record& r) { r[std::string(keys::comp)] = c.comp; });
        EXPECT_EQ(compShown(), std::string("コンプリート率：") + c.shown) << c.comp;
    }
}

TEST_F(ZukanTest, ABadStoredCompletionKeepsTheLastValidOne) {
    openBook({}, {}, [](save::Record& r) { r[std::string(keys::comp)] = 30.0; });
    close();
    // Below 0, above 100, text, zero and NaN. Zero is among them although a new book shows 0.0 %:
    // it does not replace a figure that is already there.
    const save::Value bad[] = {save::Value(-3.0), save::Value(100.5), save::Value("40"),
                               save::Value(""),   save::Value(0.0),   save::Value(std::nan(""))};
    for (const auto& value : bad) {
        // Changed while the book is closed, so it is the next opening that reads it.
        record()[std::string(keys::comp)] = value;
        open();
        EXPECT_EQ(compShown(), "コンプリート率：30.0 %");
        close();
    }
    // A record without the key is treated like a bad value.
    record().erase(std::string(keys::comp));
    open();
    EXPECT_EQ(compShown(), "コンプリート率：30.0 %");
}

TEST_F(ZukanTest, TheDetailPageGoesBackToTheSamePageAndReopeningStartsAtPageOne) {
    // Page 3 holds dishes 19 to 27, so these two are in slots 2 and 4.
    openBook({20, 22});
    toPage(3);
    pressSlot(2);
    ASSERT_EQ(detail().currentFrame(), 20);
    back();
    EXPECT_EQ(book().currentFrame(), 1);
    EXPECT_EQ(book().listPageNum, 3);
    EXPECT_TRUE(book().require("close_btn").visible);
    EXPECT_EQ(slot(2).currentFrame(), 20);
    EXPECT_EQ(slot(4).currentFrame(), 22);
    EXPECT_EQ(noText(1), "No.019");
    EXPECT_EQ(newMark(2), 1);
    // Looking at dish 20 clears its own mark and leaves its neighbour's.
    EXPECT_EQ(newMark(4), 2);
    close();
    open();
    EXPECT_EQ(book().listPageNum, 1);
    EXPECT_EQ(noText(1), "No.001");
    EXPECT_FALSE(book().require("prev_btn").visible);
}

TEST_F(ZukanTest, ADishTheSceneRecordsShowsAtTheNextDrawWithoutANewBook) {
    openBook();
    // Remembers the address, to show later that reopening used the same object.
    const Zukan* built = &book();
    EXPECT_EQ(slot(7).currentFrame(), 109);
    scene().shojiItemArray[6] = 1;
    // Turning away and back redraws page 1, and the redraw picks up the changed array.
    next();
    prev();
    EXPECT_EQ(slot(7).currentFrame(), 7);
    EXPECT_EQ(newMark(7), 2);
    close();
    // Any count above zero means owned, so 3 works like 1, and opening redraws as well.
    scene().shojiItemArray[7] = 3;
    open();
    EXPECT_EQ(&book(), built);
    EXPECT_EQ(slot(8).currentFrame(), 8);
}

TEST_F(ZukanTest, ButtonsReactOnTouchDownWithThePageSoundAtVolume100) {
    openBook({1});
    // Empties the sound list before the presses that are counted.
    auto entries = sounds();
    // Only Down is sent from here on, so whatever changes does so without a release.
    touch(TouchPhase::Down, "gameScene1.zukan.next_btn");
    EXPECT_EQ(book().listPageNum, 2);
    touch(TouchPhase::Down, "gameScene1.zukan.prev_btn");
    touch(TouchPhase::Down, "gameScene1.zukan.tap1");
    EXPECT_EQ(book().currentFrame(), 2);
    touch(TouchPhase::Down, "gameScene1.zukan._in.back_btn");
    EXPECT_EQ(book().currentFrame(), 1);
    touch(TouchPhase::Down, "gameScene1.zukan.close_btn");
    entries = sounds();
    int played = 0;
    for (const auto& e : entries) {
        if (e.event != "play" || e.sound != "PageSound") continue;
        ++played;
        EXPECT_EQ(e.level, "volume100");
    }
    // Next, previous, slot, back and close play one sound each.
    EXPECT_EQ(played, 5);
}

TEST_F(ZukanTest, AClosedBookTakesNoTouches) {
    openBook({1});
    close();
    // The position alone must not keep a closed book quiet: closing takes the handlers off, so
    // taps do nothing even when it lies in view.
    book().x = 0;  // back in view, as a stray layout would put it
    sounds();
    next();
    pressSlot(1);
    EXPECT_EQ(book().listPageNum, 1);
    EXPECT_EQ(book().currentFrame(), 1);
    EXPECT_EQ(pageSounds(), 0);
}

TEST_F(ZukanTest, ClosingFromTheDetailPageTakesItsBackButtonOffToo) {
    openBook({1});
    pressSlot(1);
    // Called directly, because the close button is hidden on the detail page.
    book()._close();
    // The back button belongs to the detail page rather than the list, so closing has to clear
    // both.
    EXPECT_TRUE(detail().require("back_btn").onTouchDown().empty());
    EXPECT_TRUE(book().require("next_btn").onTouchDown().empty());
    EXPECT_TRUE(slot(1).onTouchDown().empty());
}

TEST_F(ZukanTest, OnATallScreenThePageButtonsMoveDownByHalfTheExtraHeight) {
    screenWidth = 1080;
    screenHeight = 2340;
    openBook();
    const int stdY = main->fit.stdY;
    // Negative on a screen taller than the layout, so subtracting half of it moves the buttons
    // down: a stdY of -200 would give 800 + 100 = 900. Dividing by 2.0 keeps the half of an odd
    // value.
    ASSERT_LT(stdY, 0);
    EXPECT_DOUBLE_EQ(book().require("next_btn").y, 800 - stdY / 2.0);
    EXPECT_DOUBLE_EQ(book().require("prev_btn").y, 800 - stdY / 2.0);
    // The close button stays at its place near the top.
    EXPECT_DOUBLE_EQ(book().require("close_btn").y, 68);
}

}  // namespace
}  // namespace kelvorn::game
