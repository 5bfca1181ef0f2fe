// The harvest scene in play: nuts growing and ripening, flights under
// gravity, catches and losses, the clock and time up, the record.
#include "harvest_fixture.hpp"

namespace kelvorn::game {
namespace {

using testing::HarvestFixture;
namespace keys = save::keys;

// Runs the live harvest scene frame by frame and checks how nuts grow, fly and score, how the
// clock ends the harvest and what happens to the stored record. Entry leaves the scene waiting at
// its start sign with gameFlag 0; the tap on the sign sets it to 1 and time up sets it to 2.
// Nothing grows before the tap, and after time up a flick no longer throws a nut. Tests steer a
// flight by writing a nut's place and direction, then run frames so that the scene itself moves
// and judges it.
class Harvest : public HarvestFixture {
  protected:
    void SetUp() override {
        HarvestFixture::SetUp();
        enter();
    }
};

// Twelve frames must pass with an empty tree before the thirteenth brings a nut, so the test pins
// both sides of the boundary. Slots count from 0 but the markers are named from 1: slot 0 hangs at
// dummy1.
TEST_F(Harvest, TheFirstNutGrowsOnTheThirteenthFrameAtItsSlotsMarker) {
    startHarvest();
    frames(12);
    EXPECT_EQ(hangingSlot(), -1);
    frames(1);
    const int slot = hangingSlot();
    ASSERT_GE(slot, 0);
    const DisplayObject& marker = scene().require("dummy" + std::to_string(slot + 1));
    EXPECT_EQ(scene().nut(slot).x, marker.x);
    EXPECT_EQ(scene().nut(slot).y, marker.y);
    EXPECT_EQ(scene().nut(slot).juku, 1);
}

// A nut's age is the frame its clip stands on, starting at 2. The rows sit on both sides of each
// change of stage: 43 and 44, 99 and 100, 170 and 171.
TEST_F(Harvest, ANutRipensByItsFrameAgeAndHangsWitheredFromFrame171) {
    startHarvest();
    const int slot = waitForNut();
    const SozaiNut& nut = scene().nut(slot);
    ASSERT_EQ(nut.currentFrame(), 2);
    const struct {
        int frame;
        int juku;
    } ages[] = {{2, 1},   {43, 1},  {44, 2},  {99, 2}, {100, 3},
                {170, 3}, {171, 4}, {200, 4}, {400, 4}};
    for (const auto& a : ages) {
        while (nut.currentFrame() < a.frame && nut.isPlaying()) frames(1);
        // The clip stops at 171, so later ages have to be waited out by count: 29 more frames for
        // the row of 200, then another 229 for the row of 400. Without the isPlaying check above,
        // the loop would never end for these rows.
        if (a.frame > 171) frames(a.frame - 171);
        EXPECT_EQ(nut.juku, a.juku) << "at frame " << a.frame;
    }
    EXPECT_EQ(nut.currentFrame(), 171);
    EXPECT_EQ(nut.stat, 1) << "an unpicked nut keeps its slot";
}

// The first step moves x by 15 and y by -20 + 3, from (100, 100) to (115, 83). The fall outweighs
// the throw once g passes 20, so the nut is highest at y 43 after six frames and sinks to 44 on
// the seventh.
TEST_F(Harvest, AThrownNutStepsAlongItsDirectionAndFallsFasterEachFrame) {
    startHarvest();
    const int slot = waitForNut();
    SozaiNut& nut = scene().nut(slot);
    nut.x = 100;
    nut.y = 100;
    nut.setMove(0.6, -0.8);
    // x += 0.6 * 25; y += -0.8 * 25 + g, g = 3, 6, 9 ...
    const struct {
        double x, y;
    } steps[] = {{115, 83}, {130, 69}, {145, 58}, {160, 50}, {175, 45}, {190, 43}, {205, 44}};
    for (const auto& s : steps) {
        frames(1);
        EXPECT_DOUBLE_EQ(nut.x, s.x);
        EXPECT_DOUBLE_EQ(nut.y, s.y);
    }
    EXPECT_EQ(nut.juku, 1) << "the stage froze at the throw";
}

TEST_F(Harvest, AFlickOfTenPixelsThrowsTheNut_ShorterLeavesItHanging) {
    startHarvest();
    const int slot = waitForNut();
    SozaiNut& nut = scene().nut(slot);
    const double atX = nut.x, atY = nut.y;
    flick(slot, atX + 6, atY + 7);  // 9.2 pixels from the nut
    EXPECT_EQ(nut.moveFlg, 0);
    EXPECT_TRUE(nut.isPlaying()) << "it keeps ripening";
    // Reading the sounds also empties the list, so the counts below belong to the second flick
    // alone.
    sounds();
    // The limit of 10 is itself a throw. The direction is the offset divided by its length, (6, 8)
    // / 10, so the speed of a throw does not depend on how long the flick was.
    flick(slot, atX + 6, atY + 8);  // exactly 10
    EXPECT_EQ(nut.moveFlg, 1);
    EXPECT_DOUBLE_EQ(nut.moveX, 0.6);
    EXPECT_DOUBLE_EQ(nut.moveY, 0.8);
    const auto log = sounds();
    EXPECT_EQ(plays(log, "SozaiMogiSound"), 1);
    EXPECT_EQ(plays(log, "KoeSound1"), 1);
}

TEST_F(Harvest, AFlickedNutIsRaisedAboveTheOtherNuts_StillBelowThePopupsAndTheBasket) {
    startHarvest();
    const int slot = waitForNut();
    flick(slot, 320, 900);
    // The highest child index among the nuts; the flicked nut has to own it, and it must still lie
    // below the lowest score popup.
    int topNut = 0;
    for (int i = 0; i < GameScene2::SOZAI_KOSUU_MAX; ++i)
        topNut = std::max(topNut, scene().indexOf(scene().nut(i)));
    EXPECT_EQ(scene().indexOf(scene().nut(slot)), topNut);
    EXPECT_LT(topNut, scene().indexOf(scene().tensuu(0)));
    EXPECT_LT(scene().indexOf(scene().tensuu(9)), scene().indexOf(scene().kago()));
}

TEST_F(Harvest, ANutInFlightCanBeFlickedAgainKeepingItsFall) {
    startHarvest();
    const int slot = waitForNut();
    SozaiNut& nut = scene().nut(slot);
    nut.x = 320;
    nut.y = 300;
    nut.setMove(1, 0);
    frames(3);
    // The steps used 3, 6 and 9, and g is raised after each step, so it already holds the 12 of
    // the next one.
    ASSERT_DOUBLE_EQ(nut.g, 12);
    sounds();
    // A release 50 pixels straight above gives the direction (0, -1). Since g stays at 12, a
    // second flick turns the nut but does not give it a fresh start against gravity.
    flick(slot, nut.x, nut.y - 50);
    EXPECT_DOUBLE_EQ(nut.moveX, 0);
    EXPECT_DOUBLE_EQ(nut.moveY, -1);
    EXPECT_DOUBLE_EQ(nut.g, 12);
    EXPECT_EQ(plays(sounds(), "SozaiMogiSound"), 1);
}

TEST_F(Harvest, CatchesScoreByRipenessWithCombos_ALossOrAnotherStageBreaksTheRun) {
    startHarvest();
    // One slot serves the whole table, because the drop helpers start the nut again once it has
    // left the stage. The nth ripe catch in a row is worth 1.5 + 0.5 * (n - 1) grams, so five make
    // 1.5 + 2 + 2.5 + 3 + 3.5 = 12.5. The text appears from the second on.
    const int slot = waitForNut();
    // Stage caught (0 = lost on the floor), grams after, combo text, grade frame.
    const struct {
        int stage;
        double total;
        const char* combo;
        int grade;
    } throws[] = {
        {2, 1.5, "", 3},       {2, 3.5, "2COMBO", 3},  {2, 6.0, "3COMBO", 3},
        {2, 9.0, "4COMBO", 3}, {2, 12.5, "5COMBO", 3}, {1, 13.5, "", 2},
        {2, 15.0, "", 3},      {2, 17.0, "2COMBO", 3}, {0, 17.0, "", 4},
        {4, 17.5, "", 1},      {2, 19.0, "", 3},       {3, 20.0, "", 2},
    };
    int caught = 0;
    for (const auto& t : throws) {
        if (t.stage == 0) {
            dropBeside(slot);
        } else {
            dropIntoBasket(slot, t.stage);
            ++caught;
        }
        settle();
        EXPECT_DOUBLE_EQ(scene().sozaiCnt, t.total) << "after " << caught << " caught";
        EXPECT_EQ(comboText(), t.combo) << "after " << caught << " caught";
        EXPECT_EQ(seisekiFrame(), t.grade);
    }
    EXPECT_EQ(scene().sozaiKosuuCnt, caught);
    // Catches are counted by stage, with stage 1 at index 0. The eight ripe ones come from runs of
    // five, two and one; the lost nut is in no count.
    EXPECT_EQ(scene().jukuArray, (std::array<int, 4>{1, 8, 1, 1}));
}

TEST_F(Harvest, ACatchShowsItsGramsInItsStagesColour_TenAtOnceAtMost) {
    startHarvest();
    const int slot = waitForNut();
    const struct {
        int stage;
        unsigned rgb;
        const char* text;
    } cases[] = {{4, 0x0079FF, "+0.5g"},
                 {1, 0xFFB600, "+1.0g"},
                 {3, 0xFFB600, "+1.0g"},
                 {2, 0xFF009A, "+1.5g"}};
    // The popup of an earlier catch is still showing when the next nut lands, so catch i uses
    // popup i. The ripe nut comes last, after stages that build no combo, and is therefore worth
    // the plain 1.5.
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        dropIntoBasket(slot, cases[i].stage);
        settle();
        const Tensuu& popup = scene().tensuu(static_cast<int>(i));
        EXPECT_EQ(popup.stat, 1);
        EXPECT_EQ(popup.tint, ColorTint::toward(cases[i].rgb, 1));
        EXPECT_EQ(popup.require<Container>("_in").require<TextField>("tensuu_text").text(),
                  cases[i].text);
        EXPECT_DOUBLE_EQ(popup.y, scene().kago().y - heightOf(scene().kago()) / 2 - 570);
    }
    // Eight more catches make twelve in all, two more than there are popups.
    for (int i = 4; i < 12; ++i) {
        dropIntoBasket(slot, 1);
        settle();
    }
    int showing = 0;
    for (int i = 0; i < GameScene2::TEN_EFF_MAX; ++i) showing += scene().tensuu(i).stat;
    EXPECT_EQ(showing, 10);
    EXPECT_EQ(scene().sozaiKosuuCnt, 12) << "a catch without a popup still counts";
}

TEST_F(Harvest, TheHarvestLasts720FramesWithTheClockAtFiveDownToZero) {
    startHarvest();
    sounds();
    // After 720 frames the clock reads 0 but the harvest still runs; time up comes on frame 721.
    // The six clock sounds are those for 5, 4, 3, 2, 1 and 0.
    frames(720);
    EXPECT_EQ(scene().gameFlag, 1);
    EXPECT_EQ(scene().timeCount, 0);
    EXPECT_EQ(scene().require<Container>("timeCounter").require<TextField>("time_text").text(),
              "0");
    const auto log = sounds();
    EXPECT_EQ(plays(log, "ClockSound"), 6);
    EXPECT_EQ(plays(log, "TimeUpSound"), 0);
    frames(1);
    EXPECT_EQ(scene().gameFlag, 2);
    EXPECT_EQ(plays(sounds(), "TimeUpSound"), 1);
    EXPECT_EQ(scene().require<MovieClip>("timeUpMC").x, 320);
    EXPECT_FALSE(scene().require("comboHyouji").visible);
}

TEST_F(Harvest, AHarvestCatchesAtMost55Nuts) {
    startHarvest();
    while (scene().gameFlag == 1) {
        // Each nut is dropped as soon as it hangs, which frees its slot at once, so the total is
        // limited by how fast nuts grow and not by a full tree.
        if (const int slot = hangingSlot(); slot >= 0) dropIntoBasket(slot, 2);
        frames(1);
    }
    EXPECT_EQ(scene().sozaiKosuuCnt, 55);
}

TEST_F(Harvest, NutsTakeNoTouchesBeforeTheStartOrAfterTimeUp) {
    startHarvest();
    const int slot = waitForNut();
    while (scene().gameFlag == 1) frames(1);
    SozaiNut& nut = scene().nut(slot);
    // Calling the handler directly leaves out the search for what lies under the finger, so this
    // shows that the handler itself refuses. A selectNutNum of -1 means that no nut is held.
    scene()._tapDownSozai(slot);
    EXPECT_EQ(scene().selectNutNum, -1);
    flick(slot, 320, 900);
    EXPECT_EQ(nut.moveFlg, 0);
}

TEST_F(Harvest, TheStartSignStartsTheClockAndTakesTheMenuAway) {
    // Thirty frames are well beyond the thirteen a first nut needs, so an empty tree and an
    // untouched 720 show that the clock is waiting for the tap.
    frames(30);
    EXPECT_EQ(hangingSlot(), -1) << "nothing grows before the start";
    EXPECT_EQ(scene().timeCount_in, 720);
    startHarvest();
    EXPECT_EQ(scene().gameFlag, 1);
    EXPECT_EQ(scene().require("menu_bar").x, 5000);
    EXPECT_EQ(scene().require("startTap").x, 5000);
    EXPECT_EQ(scene().require<MovieClip>("yuuhi").currentFrame(), 2);
}

TEST_F(Harvest, TheCatMeowsOnceUntilItsMeowHasEnded) {
    sounds();
    tap("gameScene2.neko");
    tap("gameScene2.neko");
    EXPECT_EQ(plays(sounds(), "CatSound"), 1);
    // The list was emptied by the check above, so the single sound expected below is a new meow.
    frames(72);  // the meow plays out
    tap("gameScene2.neko");
    EXPECT_EQ(plays(sounds(), "CatSound"), 1);
}

TEST_F(Harvest, TheStackingOrderPutsTheSunsetOverTheMillAndUnderTheNuts) {
    const char* order[] = {"yuka",        "neko",     "kelvorn",  "yuuhi",    "comboHyouji",
                           "timeCounter", "kago",     "seiseki",  "timeUpMC", "fusuma2",
                           "go_pop",      "tips_bar", "menu_bar", "startTap", "fusuma"};
    // Comparing neighbours is enough, since the order of the whole list follows from its pairs.
    // Nuts and score popups are not in the list and are placed between timeCounter and kago by the
    // checks after the loop.
    for (std::size_t i = 1; i < std::size(order); ++i) {
        EXPECT_LT(scene().indexOf(scene().require(order[i - 1])),
                  scene().indexOf(scene().require(order[i])))
            << order[i - 1] << " under " << order[i];
    }
    EXPECT_LT(scene().indexOf(scene().require("timeCounter")), scene().indexOf(scene().nut(0)));
    EXPECT_LT(scene().indexOf(scene().nut(7)), scene().indexOf(scene().tensuu(0)));
    EXPECT_LT(scene().indexOf(scene().tensuu(9)), scene().indexOf(scene().kago()));
    EXPECT_LT(scene().indexOf(scene().require("goTimer")),
              scene().indexOf(scene().require("yuka")));
}

// Does not enter in SetUp, because each case has to put its own record in place before the scene
// is reached.
class KirokuAtTimeUp : public HarvestFixture {};

TEST_F(KirokuAtTimeUp, TimeUpKeepsTheBestHarvestAndMarksOnlyABetterOne) {
    const double absent = std::nan("");
    const struct {
        double stored;    // NaN: no key
        int ripeCatches;  // 1.5, 2.0, 2.5 ... g
        double kept;
        int koushin;
    } cases[] = {
        {absent, 0, 0.0, 0}, {absent, 2, 3.5, 0}, {0.0, 2, 3.5, 0},
        {6.0, 2, 6.0, 0},    {3.5, 2, 3.5, 0},    {3.0, 2, 3.5, 1},
    };
    for (const auto& c : cases) {
        enter([&](save::Record& r) {
            // NaN stands for a missing key and is never written. It needs isnan, as NaN is unequal
            // even to itself.
            if (!std::isnan(c.stored)) r[std::string(keys::kiroku)] = c.stored;
        });
        startHarvest();
        for (int i = 0; i < c.ripeCatches; ++i) {
            dropIntoBasket(waitForNut(), 2);
            settle();
        }
        while (scene().gameFlag == 1) frames(1);
        // A missing key reads as NaN and would fail here, so the first case proves that even an
        // empty harvest is stored. Two ripe catches give 3.5: that beats 3.0 and sets the mark,
        // but only equals 3.5 and does not.
        EXPECT_DOUBLE_EQ(recordReal(keys::kiroku), c.kept) << "stored " << c.stored;
        EXPECT_EQ(scene().kirokuUpdFlg, c.koushin) << "stored " << c.stored;
    }
}

}  // namespace
}  // namespace kelvorn::game
