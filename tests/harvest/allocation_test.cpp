// A busy harvest frame allocates nothing: all eight nuts in flight and all
// ten score popups showing, every operator new counted. The frames measured
// hold a spawn attempt (with every slot busy) and lie between two changes of
// the clock's text.
#include "allocation_counter.hpp"
#include "harvest_fixture.hpp"

namespace kelvorn::game {
namespace {

class BusyHarvest : public testing::HarvestFixture {};

TEST_F(BusyHarvest, EightNutsInFlightAndTenPopupsAllocateNothing) {
    enter();
    startHarvest();
    frames(8 * 13);  // a nut in every slot
    for (int i = 0; i < GameScene2::SOZAI_KOSUU_MAX; ++i) {
        SozaiNut& nut = scene().nut(i);
        ASSERT_EQ(nut.stat, 1);
        nut.x = 60 + 70 * i;
        nut.y = 420;
        nut.setMove(0, -1);  // up first: they stay in the air for a while
    }
    frames(1);
    for (int i = 0; i < GameScene2::TEN_EFF_MAX; ++i)
        scene().tensuu(i).show(1.5, 60 + 55 * i, 100, GameScene2::COLOR_RIPE);
    ASSERT_NE(scene().timeCount_in % 24, 0);
    sounds();
    log();
    const long before = kelvorn::testing::allocationCount();
    // Harvest frames 106 to 117: 117 is a spawn attempt, and the popups
    // reach their frame 14, which writes their text again.
    frames(12);
    EXPECT_EQ(kelvorn::testing::allocationCount() - before, 0);
    for (int i = 0; i < GameScene2::SOZAI_KOSUU_MAX; ++i) EXPECT_EQ(scene().nut(i).moveFlg, 1);
    for (int i = 0; i < GameScene2::TEN_EFF_MAX; ++i) EXPECT_EQ(scene().tensuu(i).stat, 1);
}

}  // namespace
}  // namespace kelvorn::game
