/*
 * Takes a launched game into the kneading scene and checks what the screen shows against what the
 * saved record holds. The flour decides between the dialog and the shortage sign; a kneading takes
 * 200 grams and leads to the result popup, and closing that makes the same choice again with the
 * flour left. The tests of counts, completion and unlocks skip the animation: they seed the
 * record, then call recordDish directly. Entering through the fixture comes first, because the
 * scene object exists only while the game stands in it.
 */
#include <cmath>
#include <set>

#include "book/zukan.hpp"
#include "common/ad.hpp"
#include "grind/kelvorn_pro.hpp"
#include "knead/item_pro.hpp"
#include "knead_fixture.hpp"

namespace kelvorn::game::testing {
namespace {

namespace keys = save::keys;

class Knead : public KneadFixture {};

// The two texts are compared only when the dialog opens. The second is the flour that would remain
// after one kneading: 350.25 - 200 gives "150.25g", with a unit the first text lacks.
struct FlourCase {
    double flour;
    bool dialog;
    const char* shown;
    const char* left;
};

TEST_F(Knead, TheDialogOpensFrom200GramsAndOtherwiseTheShortageSignShows) {
    for (const FlourCase& c :
         {FlourCase{150, false, "", ""}, FlourCase{199.99, false, "", ""},
          FlourCase{200, true, "200.00", "0.00g"}, FlourCase{350.25, true, "350.25", "150.25g"}}) {
        SCOPED_TRACE(c.flour);
        // Entering launches the game anew for each amount, so no dialog or sign carries over from
        // the case before.
        enterWithFlour(c.flour);
        EXPECT_EQ(scene().kona_dialogFlg, c.dialog ? 1 : 0);
        EXPECT_EQ(onScreen("gameScene3.kona_dialog"), c.dialog);
        EXPECT_EQ(onScreen("gameScene3.fusoku_pop"), !c.dialog);
        if (c.dialog) {
            EXPECT_EQ(text("gameScene3.kona_dialog.konaryouHyouji.kona_text"), c.shown);
            EXPECT_EQ(text("gameScene3.kona_dialog.kakunin.kettei_kona_text"), c.left);
            EXPECT_FALSE(at("gameScene3.kona_dialog.kakunin").visible);
        } else {
            EXPECT_EQ(at("gameScene3.fusoku_pop").x, 320);
            EXPECT_EQ(at("gameScene3.fusoku_pop").y, 480);
        }
    }
}

TEST_F(Knead, TheShortageSignTakesNoTouchesButTheMenuStillWorks) {
    enterWithFlour(150);
    // The result is dropped on purpose: reading the sounds empties the log, so the count below
    // covers just the tap that follows.
    sounds();
    tap("gameScene3.fusoku_pop");
    EXPECT_EQ(plays(sounds(), "ClickSound"), 0);
    EXPECT_EQ(save::readInt(record(), keys::item(0), 0), 0);
    tap("gameScene3.menu_bar.game1_btn");
    frames(10);  // the curtain closes
    // Once the curtain has closed the kneading scene is gone and its pointer null, so scene() must
    // not be called from here on.
    EXPECT_NE(main->gameScene1, nullptr);
    EXPECT_EQ(main->gameScene3, nullptr);
}

TEST_F(Knead, DecideAsksFirstAndCancelGoesBackWithoutSpendingFlour) {
    enterWithFlour(500);
    sounds();
    tap("gameScene3.kona_dialog.kettei_btn");
    EXPECT_TRUE(at("gameScene3.kona_dialog.kakunin").visible);
    tap("gameScene3.kona_dialog.kakunin.chushi_btn");
    EXPECT_FALSE(at("gameScene3.kona_dialog.kakunin").visible);
    // One click for the decide button and one for cancel.
    EXPECT_EQ(plays(sounds(), "ClickSound"), 2);
    // The scene keeps its own flour amount beside the stored one, and cancelling must leave both
    // alone.
    EXPECT_DOUBLE_EQ(scene().konaRyou, 500);
    EXPECT_DOUBLE_EQ(save::readReal(record(), keys::konaRyou, 0), 500);
}

TEST_F(Knead, KneadingWithTheLast200GramsMakesADishAndThenShowsTheShortageSign) {
    enterWithFlour(200);
    knead();
    // The flour is spent as soon as the start button is tapped, before the result is shown.
    EXPECT_DOUBLE_EQ(scene().konaRyou, 0);
    EXPECT_EQ(*record().at(std::string(keys::konaRyou)).asReal(), 0.0);
    // The menu is moved beyond the 1000 that onScreen takes as the edge, and closing the result
    // brings it back to 0.
    EXPECT_GT(at("gameScene3.menu_bar").x, 1000);
    EXPECT_FALSE(onScreen("gameScene3.kona_dialog"));
    EXPECT_EQ(main->mainSoundFlg, 3);
    untilResultReady();
    EXPECT_EQ(scene().dispItemFlg, 1);
    // The popup's itemNo counts from 1, the record keys and shojiItemArray from 0.
    const int made = scene().itemPop().itemNo - 1;
    EXPECT_EQ(save::readInt(record(), keys::item(made), 0), 1);
    EXPECT_EQ(scene().shojiItemArray[static_cast<std::size_t>(made)], 1);
    closeResult();
    EXPECT_EQ(scene().dispItemFlg, 0);
    EXPECT_EQ(scene().kona_dialogFlg, 0);
    EXPECT_TRUE(onScreen("gameScene3.fusoku_pop"));
    EXPECT_EQ(at("gameScene3.menu_bar").x, 0);
    EXPECT_EQ(main->mainSoundFlg, 1);
}

TEST_F(Knead, TheDialogOpensAgainWithTheFlourLeftAfterTheResult) {
    // Two kneadings' worth: 650.5 falls to 450.5, which the dialog shows as "450.50", and then to
    // 250.5.
    enterWithFlour(650.5);
    knead();
    untilResultReady();
    closeResult();
    EXPECT_TRUE(onScreen("gameScene3.kona_dialog"));
    EXPECT_EQ(text("gameScene3.kona_dialog.konaryouHyouji.kona_text"), "450.50");
    knead();
    EXPECT_DOUBLE_EQ(scene().konaRyou, 250.5);
}

// Everything a kneading changes goes to the store in one flush, so there is
// no state between them that an interruption could leave behind.
TEST_F(Knead, ADishItsCompletionItsUnlocksAndTheFlourAreFlushedTogether) {
    // Dishes 0 to 4 are owned, so recording index 5 makes the sixth dish: 6 / 108 is 5.56 %,
    // enough to open character 4.
    enter(owning(5, 1000));
    const int before = recordInt(keys::savelastIterator);
    const int made = scene().recordDish(5);
    EXPECT_EQ(made, 1);
    // The stored counter goes up by one per flush, so a rise of exactly one shows that the count,
    // completion, flags and flour were not written separately.
    EXPECT_EQ(recordInt(keys::savelastIterator), before + 1);
    // A kill now, without the exit's flush: the next launch sees all of it.
    launch();
    EXPECT_EQ(recordInt(keys::item(5)), 1);
    EXPECT_NEAR(save::readReal(record(), keys::comp, 0), 6.0 / 108 * 100, 1e-12);
    EXPECT_EQ(recordInt(keys::kaihouKelvornFlg(3)), 1);  // character 4 opens at 5 %
    EXPECT_DOUBLE_EQ(save::readReal(record(), keys::konaRyou, 0), 800);
}

// The number of different dishes owned once recordDish has run, and the full set of characters
// that must then be open.
struct UnlockCase {
    int ownedAfter;
    std::set<int> unlocked;  // character numbers
};

TEST_F(Knead, EachCharacterUnlocksWhenTheCompletionReachesItsThreshold) {
    const std::set<int> free = {1, 2, 11};
    // Takes its set by value, so it can add the characters open from the start and hand the merged
    // set back.
    auto with = [&](std::set<int> more) {
        more.insert(free.begin(), free.end());
        return more;
    };
    const UnlockCase cases[] = {
        {1, free},
        {5, free},                              // 4.63 %
        {6, with({4})},                         // 5.56 %
        {26, with({4, 5})},                     // 24.07 %
        {27, with({4, 5, 6})},                  // exactly 25 %
        {97, with({4, 5, 6, 7, 8, 9, 10})},     // 89.81 %
        {98, with({3, 4, 5, 6, 7, 8, 9, 10})},  // 90.74 %
    };
    for (const UnlockCase& c : cases) {
        SCOPED_TRACE(c.ownedAfter);
        // Seeds one dish fewer than the case names; recording the next index then adds a new dish.
        // For 27, indexes 0 to 25 are seeded and 26 is recorded, which gives 27 / 108, exactly 25
        // %.
        enter(owning(c.ownedAfter - 1));
        scene().recordDish(c.ownedAfter - 1);
        EXPECT_DOUBLE_EQ(save::readReal(record(), keys::comp, -1),
                         static_cast<double>(c.ownedAfter) / 108 * 100);
        // Characters count from 1 and their flags from 0. count() on a set gives 0 or 1, the same
        // values the flags hold, so closed characters are checked as well as open ones.
        for (int n = 1; n <= 11; ++n)
            EXPECT_EQ(recordInt(keys::kaihouKelvornFlg(n - 1)), c.unlocked.count(n)) << n;
    }
}

TEST_F(Knead, AllDishesMakeExactlyOneHundredPercent) {
    enter(owning(107));
    scene().recordDish(107);
    // Compared exactly, not nearly: a sum that ended a rounding step below 100 would fail here.
    EXPECT_EQ(save::readReal(record(), keys::comp, -1), 100.0);
    for (int n = 1; n <= 11; ++n) EXPECT_EQ(recordInt(keys::kaihouKelvornFlg(n - 1)), 1);
}

TEST_F(Knead, ADishMadeAgainCountsUpAndStoresTheSameCompletionAndFlags) {
    enter(owning(6));
    scene().recordDish(2);
    const double comp = save::readReal(record(), keys::comp, -1);
    // Six dishes are 5.56 %, past the threshold of this flag. Clearing it by hand shows that
    // recording a dish already owned still writes the flags, not just the count.
    record()[keys::kaihouKelvornFlg(3)] = 0;  // a stale flag is stored again
    EXPECT_EQ(scene().recordDish(2), 3);
    EXPECT_EQ(recordInt(keys::item(2)), 3);
    EXPECT_EQ(save::readReal(record(), keys::comp, -1), comp);
    EXPECT_EQ(recordInt(keys::kaihouKelvornFlg(3)), 1);
}

// One more than the largest int would overflow, which is undefined for a signed type, so the count
// has to stop there.
TEST_F(Knead, ACountAtItsLargestStaysThere) {
    enter([](save::Record& r) {
        r[save::keys::item(0)] = std::numeric_limits<int>::max();
        r[std::string(save::keys::konaRyou)] = 400.0;
    });
    EXPECT_EQ(scene().recordDish(0), std::numeric_limits<int>::max());
}

TEST_F(Knead, TheBookOpensOverTheSceneAndClosingItHandsTheBannerBackToWhatIsShown) {
    enterWithFlour(400);
    Zukan& book = scene().zukan();
    EXPECT_EQ(book.x, 3000);
    // The book sits directly below fusuma in the display order, with nothing between them.
    EXPECT_EQ(scene().indexOf(book) + 1, scene().indexOf(scene().require("fusuma")));
    // The order matters: the second pass kneads and leaves the result popup open, while the first
    // needs the scene without it.
    for (const int dispItemFlg : {0, 1}) {
        SCOPED_TRACE(dispItemFlg);
        if (dispItemFlg == 1) {
            knead();
            untilResultReady();
        }
        tap("gameScene3.menu_bar.zukan_btn");
        EXPECT_EQ(book.x, 0);
        EXPECT_FALSE(at("gameScene3.tips_bar").visible);
        EXPECT_EQ(main->ad_fotter->StartFlg, 1) << "the book shows the banner itself";
        tap("gameScene3.zukan.close_btn");
        EXPECT_EQ(book.x, 3000);
        EXPECT_EQ(main->ad_fotter->StartFlg, 1);
        // Over the result the popup has the banner; the tip stays away.
        EXPECT_EQ(at("gameScene3.tips_bar").visible, dispItemFlg == 0);
    }
}

TEST_F(Knead, ADishJustMadeShowsOwnedAndNewInTheScenesBook) {
    enterWithFlour(200);
    knead();
    untilResultReady();
    const int no = scene().itemPop().itemNo;
    closeResult();
    Zukan& book = scene().zukan();
    // The book has nine slots to a page. Dish 20 is on page 19 / 9 + 1 = 3, in slot 19 % 9 + 1 =
    // 2.
    tap("gameScene3.menu_bar.zukan_btn");
    while (book.listPageNum < (no - 1) / 9 + 1) tap("gameScene3.zukan.next_btn");
    auto& slot =
        dynamic_cast<MovieClip&>(at("gameScene3.zukan.tap" + std::to_string((no - 1) % 9 + 1)));
    // A slot shows an owned dish by standing on the frame of its number.
    EXPECT_EQ(slot.currentFrame(), no);
    EXPECT_TRUE(slot.require("newMark").visible);
}

}  // namespace
}  // namespace kelvorn::game::testing
