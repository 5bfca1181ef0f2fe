// Building the grinding scene: the first entry's seeding and what a stored
// record loads as.
#include "grind/sozai_gauge.hpp"
#include "grind_fixture.hpp"
#include "runtime/text_field.hpp"

namespace kelvorn::game {
namespace {

using testing::GrindFixture;
namespace keys = save::keys;

// Enters the scene with different stored records and screen sizes and reads the result back from
// the display objects as well as from the scene's fields. A first entry seeds the record, while
// later ones load it and replace values that make no sense. The helpers turn the gauge's digit
// clips, the nuts and the bar into plain values to compare. Changes of stock go through addSozai,
// and a frame is run before the display is read.
class SceneStart : public GrindFixture {
  protected:
    // A digit clip shows digit d on frame d + 1 and a blank on frame 11, so a stock at 50 percent
    // reads as a space followed by 50.
    std::string gaugeDigits() {
        std::string shown;
        for (const char* keta : {"keta100", "keta10", "keta1"}) {
            const int frame = scene().sozaiGauge().require<MovieClip>(keta).currentFrame();
            shown += frame == 11 ? ' ' : static_cast<char>('0' + frame - 1);
        }
        return shown;
    }
    // Adds the visible flags up as 0 or 1; the nuts are numbered from 1.
    int visibleNuts() {
        int n = 0;
        for (int i = 1; i <= Kelvorn::SOBANOMI_MAX; ++i) n += scene().kelvorn().soba(i).visible;
        return n;
    }
    double barHeight() { return scene().sozaiGauge().require("_in").stageBounds().height; }
    std::string konaText() {
        return scene().require<Container>("konaHyouji").require<TextField>("kona_text").text();
    }
};

TEST_F(SceneStart, TheFirstEntrySeedsTheStocksAndTheFreeCharactersInOneFlush) {
    launch();
    record()[std::string(keys::readHelpFlg)] = 1;
    toLiveTitle();
    // The counter goes up once for each flush, so a rise of exactly one after the start shows that
    // all the seeds were written together.
    const int before = recordInt(keys::savelastIterator);
    main->startToGame1();
    EXPECT_EQ(recordInt(keys::savelastIterator), before + 1);
    EXPECT_EQ(recordInt(keys::game1StartUpFlg), 1);
    EXPECT_EQ(record()[std::string(keys::sozaiNokori)], save::Value(1000.0));
    EXPECT_EQ(record()[std::string(keys::konaRyou)], save::Value(0.0));
    for (int n = 1; n <= 11; ++n) {
        // Characters 1, 2 and 11 are free from the start. Their check flags are seeded along with
        // the unlock flags, so none of them raises the new mark below.
        const int open = n == 1 || n == 2 || n == 11 ? 1 : 0;
        EXPECT_EQ(recordInt(keys::kaihouKelvornFlg(n - 1)), open) << n;
        EXPECT_EQ(recordInt(keys::checkKelvornFlg(n - 1)), open) << n;
    }
    frames(24);
    EXPECT_EQ(konaText(), "0.00");
    EXPECT_EQ(gaugeDigits(), " 50");
    EXPECT_NEAR(barHeight(), 200, 0.5);
    EXPECT_EQ(visibleNuts(), 20);
    EXPECT_FALSE(scene().require<Container>("change_btn").require("newMark").visible);
}

TEST_F(SceneStart, ALaterEntryKeepsTheStoredStocks) {
    enter();
    scene().addSozai(-400);
    enter();
    EXPECT_EQ(scene().sozaiNokori, 600);
    // 600 of a maximum of 2000 is 30 percent; seeding again would have brought back 50.
    EXPECT_EQ(gaugeDigits(), " 30");
}

TEST_F(SceneStart, StoredValuesLoadOrFallBackToTheirDefaults) {
    const struct {
        // Characters outside 1 to 11 become 1, and negative amounts or values of the wrong type
        // become 0. Amounts that are too large load unchanged.
        save::Value chara, talk, kona, sozai;
        int charaNum, talkPoint;
        double konaRyou, sozaiNokori;
    } cases[] = {
        {5, 120, 12.5, 300.25, 5, 120, 12.5, 300.25},
        {0, -4, -1.0, -0.5, 1, 0, 0, 0},
        {12, 0, "", "x", 1, 0, 0, 0},
        {11, 5000, 12000.0, 2500.0, 11, 5000, 12000, 2500},  // clamped at the next change only
    };
    for (const auto& c : cases) {
        enter(
            [&](save::Record& r) {
                // Marks the record as seeded already; otherwise the entry would put the starting
                // stocks over the values under test.
                r[std::string(keys::game1StartUpFlg)] = 1;
                r[std::string(keys::charaNum)] = c.chara;
                r[std::string(keys::talkPoint)] = c.talk;
                r[std::string(keys::konaRyou)] = c.kona;
                r[std::string(keys::sozaiNokori)] = c.sozai;
            },
            false);
        EXPECT_EQ(scene().charaNum, c.charaNum);
        EXPECT_EQ(scene().kelvorn().kaoMC().currentFrame(), c.charaNum);
        EXPECT_EQ(scene().talkPoint, c.talkPoint);
        EXPECT_EQ(scene().konaRyou, c.konaRyou);
        EXPECT_EQ(scene().sozaiNokori, c.sozaiNokori);
    }
}

TEST_F(SceneStart, TheGaugeAndTheNutsFollowTheStock) {
    const struct {
        double sozai;
        const char* digits;
        // The digits are a percentage rounded up, so 49.75 (2.49 percent) shows 3, while a nut
        // needs a full 50. 140 shows 8 rather than 7, which fits 140 / 2000 * 100 landing just
        // above 7 in floating point.
        int nuts;
    } cases[] = {{2000, "100", 40}, {1999, "100", 39}, {49.75, "  3", 0}, {50, "  3", 1},
                 {140, "  8", 2},   {0.25, "  1", 0},  {0, "  0", 0},     {1000, " 50", 20}};
    enter();
    for (const auto& c : cases) {
        // addSozai takes a change, not a new stock, so the difference from the current stock is
        // passed.
        scene().addSozai(c.sozai - scene().sozaiNokori);
        frames(1);
        EXPECT_EQ(gaugeDigits(), c.digits) << c.sozai;
        EXPECT_EQ(visibleNuts(), c.nuts) << c.sozai;
        EXPECT_NEAR(barHeight(), c.sozai / 5, 0.5) << c.sozai;
    }
}

TEST_F(SceneStart, AStockAboveTheMaximumShowsEveryNutAndLeavesTheGaugeAsItWas) {
    enter([](save::Record& r) {
        r[std::string(keys::game1StartUpFlg)] = 1;
        // Even divided by 50 this is far beyond an int, so the nut count has to stop at 40 rather
        // than follow the stock.
        r[std::string(keys::sozaiNokori)] = 1e300;
    });
    frames(1);
    EXPECT_EQ(visibleNuts(), 40);
    // All three clips still stand on their first frame, which the helper reads as 0. A gauge that
    // had been drawn would blank its leading zeros.
    EXPECT_EQ(gaugeDigits(), "000");  // as laid out
}

TEST_F(SceneStart, AnUnlockedCharacterNotSeenYetShowsTheNewMark) {
    enter([](save::Record& r) {
        r[std::string(keys::game1StartUpFlg)] = 1;
        // Index 3 is character 4. Its check flag stays unset, and that difference raises the mark.
        r[keys::kaihouKelvornFlg(3)] = 1;
    });
    EXPECT_TRUE(scene().require<Container>("change_btn").require("newMark").visible);
}

TEST_F(SceneStart, TheLayoutStretchesToATallScreen) {
    enter();
    const ScreenFit& fit = main->fit;
    // A negative stdY means that the visible area begins above the layout's own top edge. On a
    // screen without that extra height the checks below would prove nothing about stretching.
    ASSERT_LT(fit.stdY, 0);
    EXPECT_EQ(scene().require("menu_bar").y, fit.bottomBarY());
    // Half of the extra height moves the gauge down, and the same half moves the flour display up:
    // a stdY of -100 gives 276 and -36.
    EXPECT_EQ(scene().require("sozai_gauge").y, 226 - fit.stdY / 2.0);
    EXPECT_EQ(scene().require("konaHyouji").y, 14 + fit.stdY / 2.0);
    EXPECT_FALSE(scene().require("sokudoHyouji").mouseEnabled);
}

TEST_F(SceneStart, TheSpeedReadOutStaysClearOfTheBubbleAndThePanelsOnEveryScreen) {
    const struct {
        int width, height;
    } screens[] = {{640, 960}, {1080, 1920}, {1125, 2436}, {1080, 2400}, {1536, 2048}};
    for (const auto& screen : screens) {
        screenWidth = screen.width;
        screenHeight = screen.height;
        // The size has to be set before entering, since the positions are worked out for the
        // screen then in use.
        enter();
        const std::string on = std::to_string(screen.width) + "x" + std::to_string(screen.height);
        auto& readOut = scene().require<TextField>("sokudoHyouji");
        // Measured before the long text goes in, so that a wrap to a second line shows up as a
        // greater height.
        const double lineHeight = readOut.stageBounds().height;
        readOut.setText("速度：180km/h");  // the fastest the mill can turn
        const Rect shown = readOut.stageBounds();
        EXPECT_EQ(shown.height, lineHeight) << on << ": the read-out takes two lines";
        // The talk gauge is hidden until the handle is held, and the bubble needs a line to have
        // its full size. Both are brought up so that the overlap check meets the fullest screen.
        bubble().dispPosSerif(1, 3);
        scene().require("talk_gauge").visible = true;
        for (const char* other : {"fukidashi", "konaHyouji", "talk_gauge", "sozai_gauge"})
            EXPECT_FALSE(shown.intersects(scene().require(other).stageBounds()))
                << on << " " << other;
        const ScreenFit& fit = main->fit;
        const Rect visible{static_cast<double>(fit.stdX), static_cast<double>(fit.stdY),
                           static_cast<double>(fit.displayWidth),
                           static_cast<double>(fit.displaynHeight)};
        // The intersection equals the read-out's own bounds only if no part of it sticks out of
        // the visible area.
        EXPECT_EQ(shown.intersected(visible), shown) << on << ": off the screen";
    }
}

}  // namespace
}  // namespace kelvorn::game
