// The grinding scene in the real game: from a fresh install through the
// title's start tap, a finger grips the handle and circles the middle ring
// for ten seconds at a steady speed, then lets go.
#include "grind_fixture.hpp"

namespace kelvorn::game {
namespace {

using testing::GrindFixture;
namespace keys = save::keys;

class Play : public GrindFixture {};

TEST_F(Play, TenSecondsInTheMiddleRingGrindFlourAndTalkPointsAndTheMillPraisesTheFinger) {
    launch();
    record()[std::string(keys::readHelpFlg)] = 1;
    toLiveTitle();
    titleToGame1();
    ASSERT_TRUE(main->gameScene1);
    EXPECT_EQ(recordReal(keys::sozaiNokori), 1000);
    sounds();
    const int seconds = 10, frameCount = 24 * seconds;
    gripAndCircle(10, frameCount);  // about 26 px a frame: level 2 from the first frame
    EXPECT_DOUBLE_EQ(recordReal(keys::sozaiNokori), 1000 - 1.25 * frameCount);
    EXPECT_DOUBLE_EQ(recordReal(keys::konaRyou), 0.75 * frameCount);
    EXPECT_EQ(recordInt(keys::talkPoint), 2 * frameCount);
    EXPECT_EQ(scene().require<Container>("konaHyouji").require<TextField>("kona_text").text(),
              "180.00");
    EXPECT_EQ(bubble().text(), KelvornPro::getCharaSerif(1, 3));
    release();
    frames(24);
    const auto played = sounds();
    EXPECT_EQ(plays(played, "IshiSound2"), 1);
    EXPECT_EQ(plays(played, "IshiSound1"), 1);  // the silent loop after the release
    EXPECT_EQ(scene().kanseiFlg, 0);

    // The stocks are in storage: a new launch finds them.
    launch();
    EXPECT_DOUBLE_EQ(recordReal(keys::konaRyou), 180);
}

}  // namespace
}  // namespace kelvorn::game
