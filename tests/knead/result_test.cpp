/*
 * Plays the bowl and the result popup directly, with no draw and no flour spent, so that a test
 * can pick the level or dish it wants. One helper steps the bowl frame by frame and notes the
 * decision frames it reaches; the other opens the popup on a dish and waits until it takes
 * touches. Both work on the live scene, so a test has to enter it first. What the popup shows as
 * new depends on the scene's count and seen arrays, which the tests set by hand beforehand.
 */
#include <map>
#include <vector>

#include "knead/item_pro.hpp"
#include "knead_fixture.hpp"

namespace kelvorn::game::testing {
namespace {

namespace keys = save::keys;

class Result : public KneadFixture {
  protected:
    // Which decision frames the bowl reached, in order, by level, and the
    // pass (counted within its level) on which the popup was called.
    struct Kneading {
        std::vector<int> passes;  // level of each arrival at a decision frame
        // Stays -1 until the popup is called, then holds the number of arrivals so far, over all
        // levels.
        int popupAfterArrival = -1;
        int endFrame = 0;
        bool playing = true;
    };
    Kneading runBowl(int level) {
        Bowl& bowl = scene().bowl();
        // An earlier run leaves this at 1, which would look like a popup called on the very first
        // frame.
        scene().dispItemFlg = 0;
        bowl._start(level);
        Kneading k;
        // The limit ends the run if the bowl never stops; playing then stays true and the test
        // fails instead of hanging.
        for (int n = 0; n < 2000 && bowl.isPlaying(); ++n) {
            const int before = bowl.currentFrame();
            frames(1);
            for (int l = 0; l < 4; ++l) {
                // An arrival is told from the frame before it, not from where the bowl stands
                // afterwards, since the bowl loops back and may have left the decision frame
                // within the same step.
                if (before == Bowl::DECISION_FRAMES[static_cast<std::size_t>(l)] - 1)
                    k.passes.push_back(l);
            }
            // Looked at after the arrivals of this frame are noted, so one on the same frame
            // counts as well. The first call is kept.
            if (k.popupAfterArrival < 0 && scene().dispItemFlg == 1)
                k.popupAfterArrival = static_cast<int>(k.passes.size());
        }
        k.endFrame = bowl.currentFrame();
        k.playing = bowl.isPlaying();
        return k;
    }
    void showResult(int itemNum) {
        scene().itemPop()._open(itemNum);
        scene().dispItemPop();
        untilResultReady();
    }
};

struct BowlCase {
    int level;
    std::vector<int> passes;
    int popupAfter;  // arrivals before the popup opens
    int shines, fires, rattles;
};

// The bowl passes four times at each lower level, then four more at its own before the popup is
// called: for R that is 4 + 4 = 8 arrivals, for SSR 16. Every climb adds a shine, reaching SR or
// higher a fire, and reaching SSR a rattle.
TEST_F(Result, TheBowlClimbsToTheDrawnLevelAndOpensThePopupOnItsFifthPass) {
    const std::vector<int> n4 = {0, 0, 0, 0}, r4 = {1, 1, 1, 1}, sr4 = {2, 2, 2, 2};
    auto cat = [](std::initializer_list<std::vector<int>> parts) {
        std::vector<int> all;
        for (const auto& p : parts) all.insert(all.end(), p.begin(), p.end());
        return all;
    };
    const BowlCase cases[] = {
        {Bowl::LEVEL_N, {0, 0, 0, 0, 0, 0}, 4, 0, 0, 0},
        {Bowl::LEVEL_R, cat({n4, {1, 1, 1, 1, 1, 1}}), 8, 1, 0, 0},
        {Bowl::LEVEL_SR, cat({n4, r4, {2, 2, 2, 2, 2}}), 12, 2, 1, 0},
        {Bowl::LEVEL_SSR, cat({n4, r4, sr4, {3, 3, 3, 3, 3}}), 16, 3, 2, 1},
    };
    enterWithFlour(0);
    for (const BowlCase& c : cases) {
        SCOPED_TRACE(c.level);
        sounds();
        const Kneading k = runBowl(c.level);
        EXPECT_EQ(k.passes, c.passes);
        EXPECT_EQ(k.popupAfterArrival, c.popupAfter);
        EXPECT_EQ(k.endFrame, 1);
        EXPECT_FALSE(k.playing);
        const auto played = sounds();
        EXPECT_EQ(plays(played, "ShineSound"), c.shines);
        EXPECT_EQ(plays(played, "FireSound"), c.fires);
        EXPECT_EQ(plays(played, "GaragaraSound"), c.rattles);
    }
}

TEST_F(Result, TheFirstDishEverShowsItsNumberNameAndTheNewMarkWithTheCompletion) {
    enterWithFlour(200);
    // The popup reads the count as it stands after the kneading: 1 means this is the first of its
    // kind.
    scene().shojiItemArray[6] = 1;  // as the kneading records it
    sounds();
    showResult(6);
    EXPECT_EQ(text("gameScene3.item_pop.icon.no_text"), "No.007");
    EXPECT_EQ(dynamic_cast<MovieClip&>(at("gameScene3.item_pop.icon")).currentFrame(), 7);
    EXPECT_TRUE(at("gameScene3.item_pop.itemName").visible);
    EXPECT_NE(text("gameScene3.item_pop.itemName.name_text").find("[N]"), std::string::npos);
    EXPECT_EQ(scene().itemPop().newFlg, 1);
    const std::string comp = "gameScene3.item_pop.icon.newMark.";
    // Completion before and after this dish: 0 of 108, then 1 of 108, which is 0.926 % and shows
    // as 0.9%.
    EXPECT_EQ(text(comp + "compMC.preComp"), "0.0%");
    EXPECT_EQ(text(comp + "compMC.nowComp"), "0.9%");
    auto& mark = dynamic_cast<MovieClip&>(at("gameScene3.item_pop.icon.newMark"));
    EXPECT_TRUE(mark.visible);
    // The mark itself is visible at once, but the completion inside it appears only when the mark
    // reaches COMP_FRAME.
    EXPECT_FALSE(at(comp + "compMC").visible);
    frames(NewMarkComp::COMP_FRAME);
    EXPECT_EQ(mark.currentFrame(), NewMarkComp::COMP_FRAME);
    EXPECT_TRUE(at(comp + "compMC").visible);
    EXPECT_EQ(plays(sounds(), "TsudumiSound"), 1);
}

TEST_F(Result, ADishMadeBeforeOrAlreadySeenGetsNoNewMark) {
    for (const bool seen : {false, true}) {
        SCOPED_TRACE(seen);
        enterWithFlour(200);
        // Either reason alone must keep the mark away: a count of 2 on a dish not yet seen, or a
        // first dish already seen in the book.
        scene().shojiItemArray[3] = seen ? 1 : 2;
        scene().zukanCheckArray[3] = seen ? 1 : 0;
        sounds();
        showResult(3);
        EXPECT_EQ(scene().itemPop().newFlg, 0);
        // Gives a mark, or its sound, time to appear before both are ruled out.
        frames(20);
        EXPECT_FALSE(at("gameScene3.item_pop.icon.newMark").visible);
        EXPECT_EQ(plays(sounds(), "TsudumiSound"), 0);
    }
}

TEST_F(Result, EachLevelHasItsFanfareAndTheCloseButtonWorksOnlyOnceReady) {
    // The keys are the first index of each level.
    const std::map<int, std::pair<const char*, const char*>> fanfares = {
        {0, {"NGetSound", "volume50"}},
        {55, {"RGetSound", "volume50"}},
        {93, {"SRGetSound", "volume100"}},
        {103, {"SSRGetSound", "volume100"}}};
    for (const auto& [index, fanfare] : fanfares) {
        SCOPED_TRACE(index);
        enterWithFlour(400);
        scene().shojiItemArray[static_cast<std::size_t>(index)] = 1;
        scene().itemPop()._open(index);
        scene().dispItemPop();
        frames(10);
        closeResult();  // still coming in: no handler yet
        EXPECT_EQ(scene().dispItemFlg, 1);
        sounds();
        untilResultReady();
        const auto played = sounds();
        ASSERT_EQ(plays(played, fanfare.first), 1);
        for (const auto& e : played) {
            if (e.sound == fanfare.first) {
                EXPECT_EQ(e.level, fanfare.second);
            }
        }
        // Badge frames count from 1, levels from 0.
        EXPECT_EQ(dynamic_cast<MovieClip&>(at("gameScene3.item_pop.rareBadge")).currentFrame(),
                  ItemPro::getRareLevel(index) + 1);
        closeResult();
        EXPECT_EQ(scene().dispItemFlg, 0);
    }
}

}  // namespace
}  // namespace kelvorn::game::testing
