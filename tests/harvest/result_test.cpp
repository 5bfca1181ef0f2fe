// The result popup: the harvest added to the stock at once, the nuts falling
// on to the scale, the gauge rising, the record mark, and the way back.
#include "grind/game_scene1.hpp"
#include "grind/sozai_gauge.hpp"
#include "harvest_fixture.hpp"

namespace kelvorn::game {
namespace {

using testing::HarvestFixture;
namespace keys = save::keys;

// Follows the result popup from time up to its close button, checking what it stores, shows and
// plays. A harvest is set up by writing its totals into the running scene, which then ends by its
// own clock and opens the popup. The popup's scene number is the step it has reached: -1 before
// anything moves, 0 while nuts fall, 1 when they are down, 2 while the gauge rises and 3 at the
// end. Tests run to a step and then read the text, the digits and the bar as a player would see
// them.
class Result : public HarvestFixture {
  protected:
    // Plays a harvest that ends with `kosuu` nuts for `grams`, by stage, on
    // a stored stock, and runs to the first frame of the popup.
    void harvestOf(int kosuu, double grams, std::array<int, 4> byStage, double stock,
                   std::optional<double> kiroku = std::nullopt) {
        enter([&](save::Record& r) {
            r[std::string(keys::game1StartUpFlg)] = 1;
            r[std::string(keys::sozaiNokori)] = stock;
            if (kiroku) r[std::string(keys::kiroku)] = *kiroku;
        });
        startHarvest();
        // The totals must be in place before time up, when the record is judged by them. The stage
        // counts have to add up to kosuu, as 5 + 10 + 3 + 2 do to 20.
        scene().sozaiKosuuCnt = kosuu;
        scene().sozaiCnt = grams;
        scene().jukuArray = byStage;
        while (scene().gameFlag == 1) frames(1);
        frames(50);
        // A failed ASSERT leaves only this helper; the calling test goes on.
        ASSERT_EQ(pop().stat, 1) << "the popup opens 50 frames after time up";
    }
    // Frames until the popup reaches `step`; how many.
    int toStep(int step) {
        int n = 0;
        // Gives up after 400 frames without failing, so a step that is never reached shows up in
        // the checks that follow.
        while (pop().scene != step && n < 400) {
            frames(1);
            ++n;
        }
        return n;
    }
    std::string gramsShown() { return pop().require<TextField>("sozaiCnt_text").text(); }
    double gaugeShown() {
        const SozaiGauge& g = pop().require<SozaiGauge>("sozai_gauge");
        // Turns the bar's height back into grams: a bar at half its full height reads as half of
        // SOZAI_MAX.
        return g.barHeight() / g.SOZAI_GAUGE_HEIGHT * g.SOZAI_MAX;
    }
    int kagoNumber() {
        const Kago& kago = pop().require<Kago>("kago");
        const auto& ones = kago.require<MovieClip>("keta1");
        const auto& tens = kago.require<MovieClip>("keta10");
        // A digit d stands on frame d + 1, as clip frames count from 1. For 20 the tens are on
        // frame 3 and the ones on frame 1: (3 - 1) * 10 + 1 - 1. A hidden tens digit counts as 0.
        return (tens.visible ? (tens.currentFrame() - 1) * 10 : 0) + ones.currentFrame() - 1;
    }
};

TEST_F(Result, TheHarvestIsInTheStockBeforeAnythingIsShown_AsWholeGramsPlusTheHarvest) {
    harvestOf(20, 31.5, {5, 10, 3, 2}, 850.5);
    // The scene keeps the old stock without its fraction, 850, while the record already holds 850
    // + 31.5.
    EXPECT_EQ(scene().sozaiNokori, 850);
    EXPECT_DOUBLE_EQ(recordReal(keys::sozaiNokori), 881.5);
    EXPECT_EQ(pop().scene, -1);
    EXPECT_EQ(gramsShown(), "");
}

TEST_F(Result, NutsFallEveryThirdFrameByStage_TheCountRunsUpToTheHarvest) {
    harvestOf(20, 31.5, {5, 10, 3, 2}, 500);
    toStep(0);
    std::vector<std::string> released;
    std::vector<std::string> shown;
    std::vector<int> releaseFrames;
    int frame = 0;
    while (pop().scene == 0 && frame < 300) {
        // The count before the frame is also the index of the nut released during it.
        const int before = pop().sozaiCnt;
        frames(1);
        ++frame;
        if (pop().sozaiCnt > before) {
            releaseFrames.push_back(frame);
            released.push_back(pop().sozaiArray[static_cast<std::size_t>(before)]->currentLabel());
        }
        if (shown.empty() || shown.back() != gramsShown()) shown.push_back(gramsShown());
    }
    // Has to stop the test on a wrong count, since the checks below index up to 15.
    ASSERT_EQ(released.size(), 20u);
    for (std::size_t i = 1; i < releaseFrames.size(); ++i)
        EXPECT_EQ(releaseFrames[i] - releaseFrames[i - 1], 3);
    const std::vector<std::string> stages = {"ラベル1", "ラベル2", "ラベル3", "ラベル4"};
    EXPECT_EQ(released.front(), stages[0]);
    // The nuts fall in order of stage, so five of stage 1 fill indices 0 to 4, stage 2 takes 5 to
    // 14, stage 3 takes 15 to 17 and stage 4 the last two.
    EXPECT_EQ(released[5], stages[1]);
    EXPECT_EQ(released[15], stages[2]);
    EXPECT_EQ(released.back(), stages[3]);
    EXPECT_EQ(shown[1], "1.6") << "1.575 a nut";
    // The double nearest to 3.15 lies slightly below it, so one decimal gives 3.1 and not 3.2.
    EXPECT_EQ(shown[2], "3.1") << "3.15";
    EXPECT_EQ(gramsShown(), "31.5");
    EXPECT_EQ(kagoNumber(), 20);
    EXPECT_EQ(pop().scene, 1);
    EXPECT_EQ(pop().require<MovieClip>("hakari").currentFrame(),
              pop().require<MovieClip>("hakari").totalFrames());
}

TEST_F(Result, NoNutCaught_ShowsZeroAndSkipsTheGauge) {
    // The stored record of 10 keeps an empty harvest from counting as a new best.
    harvestOf(0, 0, {0, 0, 0, 0}, 500, 10.0);
    const double kagoY = pop().require("kago").y;
    toStep(1);
    EXPECT_EQ(gramsShown(), "0.0");
    EXPECT_EQ(pop().require("kago").y, kagoY);
    sounds();
    toStep(3);
    frames(1);
    EXPECT_EQ(plays(sounds(), "GaugeUpSound"), 0);
    EXPECT_FALSE(pop().require("koushinMark").visible);
    EXPECT_TRUE(pop().require("close_btn").visible);
}

TEST_F(Result, TheGaugeRisesToTheNewStock_AtLeastOneGramAFrame) {
    const struct {
        double stock, grams;
        int frames;  // of the gauge step, the last one included
        double shown;
        int gaugeSound;
    } cases[] = {
        {500, 12, 13, 512, 1},    // 12 / 30 is below 1: one gram a frame
        {500, 60, 31, 560, 1},    // two grams a frame: 30 frames, and one to pass the stock
        {1970, 30, 31, 2000, 1},  // reaches the cap exactly: one more frame to end
        {2000, 30, 1, 2000, 0},   // already full: nothing moves
    };
    for (const auto& c : cases) {
        harvestOf(10, c.grams, {0, 10, 0, 0}, c.stock);
        // Stopping at the start of the gauge step makes the next call count the frames of that
        // step alone.
        toStep(2);
        sounds();
        const int n = toStep(3);
        EXPECT_EQ(n, c.frames) << "stock " << c.stock << " + " << c.grams;
        EXPECT_NEAR(gaugeShown(), c.shown, 0.01) << "stock " << c.stock;
        EXPECT_EQ(plays(sounds(), "GaugeUpSound"), c.gaugeSound) << "stock " << c.stock;
        // The record holds the capped sum in every case, even where the gauge has no room to move.
        EXPECT_DOUBLE_EQ(recordReal(keys::sozaiNokori), std::min(c.stock + c.grams, 2000.0));
    }
}

TEST_F(Result, ANewRecordMarkLandsAsTheGaugePassesTheStock_ItsDrum14FramesLater) {
    // 15 grams beat the stored 12, which sets the flag that the mark depends on.
    harvestOf(10, 15, {0, 10, 0, 0}, 500, 12.0);
    ASSERT_EQ(scene().kirokuUpdFlg, 1);
    toStep(2);
    toStep(3);
    const MovieClip& mark = pop().require<MovieClip>("koushinMark");
    EXPECT_TRUE(mark.visible);
    EXPECT_EQ(mark.currentFrame(), 2);
    sounds();
    frames(13);
    EXPECT_EQ(plays(sounds(), "TsudumiSound"), 0);
    frames(1);
    EXPECT_EQ(plays(sounds(), "TsudumiSound"), 1);
}

TEST_F(Result, AtTheCapANewRecordShowsNoMark) {
    // 30 grams beat the record of 12, but 1970 + 30 ends exactly on the cap, so the gauge never
    // passes the stock and the mark is not released.
    harvestOf(10, 30, {0, 10, 0, 0}, 1970, 12.0);
    ASSERT_EQ(scene().kirokuUpdFlg, 1);
    toStep(3);
    frames(20);
    EXPECT_FALSE(pop().require("koushinMark").visible);
}

TEST_F(Result, TheEndBringsBackTheMenuTheCloseButtonAndTheAds) {
    harvestOf(3, 4.5, {0, 3, 0, 0}, 500);
    EXPECT_EQ(scene().require("menu_bar").x, 5000);
    // Empties the log, so the one banner start counted below is the popup's own.
    log();
    toStep(3);
    frames(1);
    EXPECT_EQ(scene().require("menu_bar").x, 0);
    EXPECT_EQ(scene().require("menu_bar").y, main->fit.bottomBarY());
    EXPECT_TRUE(pop().require("close_btn").visible);
    EXPECT_TRUE(pop().require("osusume_btn").visible);
    EXPECT_EQ(count(log(), "ad_fotter._start()"), 1);
}

TEST_F(Result, TheResultKeepsTheMusicSilent) {
    harvestOf(3, 4.5, {0, 3, 0, 0}, 500);
    EXPECT_EQ(main->mainSoundFlg, 0);
}

}  // namespace
}  // namespace kelvorn::game
