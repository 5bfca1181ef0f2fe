// The character popup: which characters the book's completion opens, the
// seen marks it sets on opening, choosing through the confirmation, and the
// promotion button it lends the scene.
#include "grind/change_pop.hpp"
#include "grind/comp_text.hpp"
#include "grind/kelvorn.hpp"
#include "grind_fixture.hpp"
#include "runtime/text_field.hpp"

namespace kelvorn::game {
namespace {

using testing::GrindFixture;
namespace keys = save::keys;

// SetUp enters on a fresh fixture, and a test that needs another record calls enter() again with a
// lambda that changes it. pop() finds the popup through the scene on each call, so the helpers
// keep no reference from before a second enter().
class ChangePopTest : public GrindFixture {
  protected:
    void SetUp() override { enter(); }
    ChangePop& pop() { return scene().changePop(); }
    void open() { tap("gameScene1.change_btn"); }
    void tapChara(int n) { tap("gameScene1.change_pop.tap" + std::to_string(n)); }
    // The cover over a character's button: visible while the character is locked, with its text
    // naming the completion needed.
    Container& lock(int n) {
        return pop().require<Container>("tap" + std::to_string(n)).require<Container>("clearMask");
    }
    std::string lockText(int n) { return lock(n).require<TextField>("_in_text").text(); }
    std::string compShown() { return pop().require<TextField>("comp_text").text(); }
    // Opens on a record whose book stands at `comp` (nothing stored when negative).
    void openAt(double comp) {
        // A value stored here stays in the record for the next launch, so a case that relies on
        // nothing being stored has to run before the others.
        enter([comp](save::Record& r) {
            if (comp >= 0) r[std::string(keys::comp)] = comp;
        });
        open();
    }
};

TEST_F(ChangePopTest, TheBooksCompletionOpensEachCharacterAtItsThreshold) {
    // Thresholds: 1, 2, 11 at 0; 4 at 5; 5 at 15; 6 at 25; 7 at 35; 8 at 45;
    // 9 at 65; 10 at 80; 3 at 90. Completion is dishes / 108 * 100.
    const struct {
        double comp;
        const char* shown;
        std::vector<int> open;
    } cases[] = {
        {-1, "0.0 %", {1, 2, 11}},
        {1.0 / 108 * 100, "0.9 %", {1, 2, 11}},
        {5.0 / 108 * 100, "4.6 %", {1, 2, 11}},
        {6.0 / 108 * 100, "5.5 %", {1, 2, 4, 11}},
        {25.0, "25.0 %", {1, 2, 4, 5, 6, 11}},
        {37.0 / 108 * 100, "34.2 %", {1, 2, 4, 5, 6, 11}},
        {38.0 / 108 * 100, "35.1 %", {1, 2, 4, 5, 6, 7, 11}},
        {97.0 / 108 * 100, "89.8 %", {1, 2, 4, 5, 6, 7, 8, 9, 10, 11}},
        {98.0 / 108 * 100, "90.7 %", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}},
        {99.99, "99.9 %", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}},
    };
    // The pairs sit on either side of a threshold: 37 dishes make 34.26, short of 35, so 7 stays
    // locked, and 38 make 35.19, which opens it. The -1 case comes first because later cases leave
    // their completion in the record.
    for (const auto& c : cases) {
        openAt(c.comp);
        EXPECT_EQ(compShown(), c.shown) << c.comp;
        for (int n = 1; n <= 11; ++n) {
            const bool open = std::find(c.open.begin(), c.open.end(), n) != c.open.end();
            EXPECT_EQ(!lock(n).visible, open) << c.comp << " character " << n;
            if (!open) {
                // A locked button names its own threshold, so character 3 reads 90％で until the
                // book reaches 90.
                EXPECT_EQ(lockText(n), std::to_string(KelvornPro::getCompNum(n)) + "％で") << n;
            }
        }
    }
}

// Rounding 89.96 would show 90.0 while the character that opens at 90 is still locked. 2.3 has no
// exact binary form and is held slightly below its value, so it catches a cut that slips to 2.2.
TEST(CompText, CutsToATenthNeverRoundingUp) {
    const struct {
        double comp;
        const char* shown;
    } cases[] = {
        {0, "0.0 %"}, {0.99, "0.9 %"}, {2.3, "2.3 %"}, {89.96, "89.9 %"}, {100, "100.0 %"}};
    for (const auto& c : cases) EXPECT_EQ(compText(c.comp), c.shown) << c.comp;
}

// The record is changed under a popup that has already read 30, without a new launch, so the
// earlier value is there to fall back on. Clamping would fail here: -3 would show 0.0 and lock
// character 6, which opens at 25, and 100.5 would show 100.0.
TEST_F(ChangePopTest, AStoredCompletionOutOfRangeLeavesTheLastValidOne) {
    record()[std::string(keys::comp)] = 30.0;
    open();
    tap("gameScene1.change_pop.close_btn");
    for (const double bad : {-3.0, 100.5}) {
        record()[std::string(keys::comp)] = bad;
        open();
        EXPECT_EQ(compShown(), "30.0 %") << bad;
        EXPECT_FALSE(lock(6).visible) << bad;
        tap("gameScene1.change_pop.close_btn");
    }
}

TEST_F(ChangePopTest, EveryButtonShowsItsCharactersMillAndOnlyTheOneInUseIsFramed) {
    // Character 2 is stored so that the frame has to follow the record; with 1, a frame fixed on
    // the first button would pass as well.
    enter([](save::Record& r) { r[std::string(keys::charaNum)] = 2; });
    open();
    for (int n = 1; n <= 11; ++n) {
        auto& button = pop().require<MovieClip>("tap" + std::to_string(n));
        auto& mill = button.require<Kelvorn>("kelvorn");
        EXPECT_EQ(button.currentFrame(), n);
        EXPECT_EQ(button.require("waku").visible, n == 2) << n;
        EXPECT_EQ(mill.kaoMC().currentFrame(), n);
        EXPECT_EQ(mill.handle().require<MovieClip>("_in").currentFrame(), n);
        EXPECT_FALSE(mill.soba(1).visible);
    }
}

TEST_F(ChangePopTest, OpeningMarksTheUnlockedCharactersSeenAndOnlyThose) {
    // 4 and 6 unlocked since the last look; 7 still locked.
    enter([](save::Record& r) {
        // The flags count from 0 and the characters from 1, so index 3 is character 4 and index 6
        // is character 7.
        r[keys::kaihouKelvornFlg(3)] = 1;
        r[keys::kaihouKelvornFlg(5)] = 1;
    });
    ASSERT_TRUE(scene().require<Container>("change_btn").require("newMark").visible);
    open();
    EXPECT_EQ(recordInt(keys::checkKelvornFlg(3)), 1);
    EXPECT_EQ(recordInt(keys::checkKelvornFlg(5)), 1);
    EXPECT_EQ(recordInt(keys::checkKelvornFlg(6)), 0);
    tap("gameScene1.change_pop.close_btn");
    // Launching again shows that the seen marks were saved: the new mark is worked out from the
    // record, where both unlocked characters now count as seen.
    enter();
    EXPECT_FALSE(scene().require<Container>("change_btn").require("newMark").visible);
}

TEST_F(ChangePopTest, ALockedCharacterIgnoresTheTouchWithoutASound) {
    open();
    // Empties the sound log, so that the click of opening the popup is not counted against the
    // locked button.
    sounds();
    tapChara(3);
    EXPECT_EQ(pop().currentFrame(), 1);
    EXPECT_FALSE(pop().require("kakunin_pop").visible);
    EXPECT_EQ(plays(sounds(), "ClickSound"), 0);
}

// A first tap only asks: the popup goes to frame 2 and the confirmation shows the character's own
// frame. Yes then closes by moving the popup to x 5000, out of view, stores the choice and counts
// the close.
TEST_F(ChangePopTest, ChoosingAsksFirstAndYesHandsTheCharacterToTheScene) {
    open();
    sounds();
    tapChara(11);
    auto& kakunin = pop().require<MovieClip>("kakunin_pop");
    EXPECT_EQ(pop().currentFrame(), 2);
    EXPECT_TRUE(kakunin.visible);
    EXPECT_EQ(kakunin.currentFrame(), 11);
    EXPECT_EQ(kakunin.require<Kelvorn>("kelvorn").kaoMC().currentFrame(), 11);
    EXPECT_EQ(plays(sounds(), "ClickSound"), 1);
    tap("gameScene1.change_pop.kakunin_pop.yes_btn");
    EXPECT_EQ(pop().x, 5000);
    EXPECT_EQ(scene().charaNum, 11);
    EXPECT_EQ(recordInt(keys::charaNum), 11);
    EXPECT_EQ(recordInt(keys::closeChPopKaisuu), 1);
}

TEST_F(ChangePopTest, NoGoesBackToTheListAndAnotherCharacterCanBeAskedAbout) {
    open();
    tapChara(2);
    tap("gameScene1.change_pop.kakunin_pop.no_btn");
    EXPECT_EQ(pop().currentFrame(), 1);
    EXPECT_FALSE(pop().require("kakunin_pop").visible);
    EXPECT_EQ(pop().x, 0);
    // Refusing also drops the choice: the popup's character returns to 1, the one in use, and does
    // not stay at 2.
    EXPECT_EQ(pop().charaNum, 1);
    tapChara(11);
    EXPECT_EQ(pop().require<MovieClip>("kakunin_pop").currentFrame(), 11);
}

TEST_F(ChangePopTest, ConfirmingTheCharacterInUseChangesNothingButCountsTheClose) {
    // The talk is a witness: it must still be running after yes, which shows that confirming the
    // same character leaves the bubble alone.
    ASSERT_TRUE(bubble().setSysSerif(1, Fukidashi::SYS_KONERU));
    open();
    tapChara(1);
    tap("gameScene1.change_pop.kakunin_pop.yes_btn");
    EXPECT_EQ(scene().charaNum, 1);
    EXPECT_EQ(bubble().checkMode(), Fukidashi::MODE_SYS);
    EXPECT_EQ(recordInt(keys::closeChPopKaisuu), 1);
}

TEST_F(ChangePopTest, TheTwentiethCloseThroughThePopupAsksForAReview) {
    // One close short of twenty. The close brings the count to 20, which raises the request and
    // starts the count again from 0.
    record()[std::string(keys::closeChPopKaisuu)] = 19;
    open();
    tap("gameScene1.change_pop.close_btn");
    EXPECT_EQ(bubble().sysSerifNum, Fukidashi::SYS_APPLI);
    EXPECT_EQ(recordInt(keys::closeChPopKaisuu), 0);
}

TEST_F(ChangePopTest, AClosedPopupTakesNoTouches) {
    open();
    tap("gameScene1.change_pop.close_btn");
    pop().x = 0;  // put back in view, as a stray layout would
    tapChara(11);
    tap("gameScene1.change_pop.close_btn");
    // Had the taps landed, character 11 would have moved the popup to frame 2 and the close button
    // would have raised the count to 2.
    EXPECT_EQ(pop().currentFrame(), 1);
    EXPECT_EQ(recordInt(keys::closeChPopKaisuu), 1);
}

TEST_F(ChangePopTest, ThePromotionButtonPausesTheBannerAndOpensTheOverlayOverThePopup) {
    open();
    log();
    sounds();
    tap("gameScene1.change_pop.osusume_btn");
    const auto lines = log();
    EXPECT_EQ(count(lines, "ad_fotter._chudan()"), 1);
    EXPECT_EQ(count(lines, "ad_appJisha._start()"), 1);
    EXPECT_EQ(plays(sounds(), "ClickSound"), 1);
    EXPECT_EQ(pop().x, 0);
}

}  // namespace
}  // namespace kelvorn::game
