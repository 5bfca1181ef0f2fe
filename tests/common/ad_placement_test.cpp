// Where the banner sits on screens of the game area's shape, wider ones and
// taller ones.
#include "common/ad_placement.hpp"
#include "ad_fixture.hpp"

namespace kelvorn::game {
namespace {

using testing::AdFixture;

class AdPlacement : public AdFixture {};

TEST_F(AdPlacement, TheFooterSitsAtTheScreensBottomEdgeOnEveryShape) {
    const struct {
        int screenX, screenY;
        AdRect slot;
    } cases[] = {
        {640, 1136, {0, 948, 640, 100}},
        {768, 1024, {-40, 860, 720, 100}},
        {640, 960, {0, 860, 640, 100}},
        {1080, 1920, {0, 948, 640, 100}},  // 1137 tall: (1137 - 960) / 2 = 88, not 89
        {1280, 1920, {0, 860, 640, 100}},  // the same shape, larger
    };
    for (const auto& c : cases) {
        make(c.screenX, c.screenY);
        showGoodPage();
        const platform::ViewRect r = view().rect();
        EXPECT_EQ((AdRect{static_cast<int>(r.x), static_cast<int>(r.y), static_cast<int>(r.width),
                          static_cast<int>(r.height)}),
                  c.slot)
            << c.screenX << " x " << c.screenY;
    }
}

TEST(AdPlacementFamily, GameAreaPlacesStayOneUnitInsideOnTallScreensAndAllWidenOnWideOnes) {
    // 640 x 1136 is 88 units taller than the game area at each end; 768 x
    // 1024 is 40 wider at each side.
    const struct {
        AdPlace place;
        int bannerY;
        AdRect same, wide, tall;
    } cases[] = {
        {AdPlace::StageHeader, 0, {0, 0, 640, 100}, {-40, 0, 720, 100}, {0, 1, 640, 100}},
        {AdPlace::StageFotter, 0, {0, 860, 640, 100}, {-40, 860, 720, 100}, {0, 859, 640, 100}},
        {AdPlace::DisplayHeader, 0, {0, 0, 640, 100}, {-40, 0, 720, 100}, {0, -88, 640, 100}},
        {AdPlace::DisplayFotter2, 0, {0, 780, 640, 100}, {-40, 780, 720, 100}, {0, 868, 640, 100}},
        {AdPlace::DisplayBanner, 300, {0, 300, 640, 100}, {-40, 300, 720, 100}, {0, 300, 640, 100}},
    };
    for (const auto& c : cases) {
        const int place = static_cast<int>(c.place);
        EXPECT_EQ(placementOf(c.place, 640, 960, c.bannerY), c.same) << place;
        EXPECT_EQ(placementOf(c.place, 768, 1024, c.bannerY), c.wide) << place;
        EXPECT_EQ(placementOf(c.place, 640, 1136, c.bannerY), c.tall) << place;
    }
}

TEST_F(AdPlacement, PlacingOnlyNeverLoadsAndPlacingLoadsWhenNothingGoodIsLoaded) {
    ad->_setOnlyDisplayFotter(40);
    EXPECT_EQ(loads(), 0);
    EXPECT_TRUE(parked());
    ad->_setDisplayFotter(40);  // nothing loaded yet
    EXPECT_EQ(loads(), 1);
    view().finish("おすすめ");
    ad->_setDisplayFotter(40);  // a good page, not due
    EXPECT_EQ(loads(), 1);
    ad->_reload();
    view().fail();
    ad->_setDisplayFotter(40);  // the last load failed
    EXPECT_EQ(loads(), 3);
}

}  // namespace
}  // namespace kelvorn::game
