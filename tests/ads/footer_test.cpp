// The footer banner in the game: paused with the app and resumed on coming
// back, and a game without web views that plays on with empty slots.
#include "harvest/game_scene2.hpp"
#include "web_fixture.hpp"

namespace kelvorn::game {
namespace {

using testing::FakeWebView;
using testing::WebFixture;

constexpr platform::ViewRect kSlot{0, 860, 640, 100};

class FooterTest : public WebFixture {
  protected:
    void SetUp() override {
        screenWidth = 640;
        screenHeight = 960;
        freshLaunch();
        record()[std::string(save::keys::readHelpFlg)] = 1;
        toLiveTitle();
        footer().finish("ことこと鍋番長");
        titleToGame1();
    }
    void pauseAndComeBack() {
        platform->lifecycle().deactivate();
        away(60);
        platform->lifecycle().activate();
    }
};

TEST_F(FooterTest, PausingTheAppParksTheBannerAndStopsItsTimer) {
    ASSERT_TRUE(showsAt(footer(), kSlot));
    platform->lifecycle().deactivate();
    EXPECT_TRUE(parked(footer()));
    EXPECT_EQ(main->ad_fotter->timerFlg, 0);
    EXPECT_FALSE(main->ad_fotter->timer->running());
}

TEST_F(FooterTest, ComingBackTheBannerWaitsForTheInterstitialOrTheScenesNextStart) {
    const struct {
        const char* case_;
        bool interstitialReady;
    } cases[] = {{"an interstitial shows first", true}, {"no interstitial to show", false}};
    for (const auto& c : cases) {
        SetUp();
        if (c.interstitialReady) inter1().finish("ことこと鍋番長");
        pauseAndComeBack();
        EXPECT_EQ(main->interAdMC->visible, c.interstitialReady) << c.case_;
        EXPECT_TRUE(parked(footer())) << c.case_;
        if (c.interstitialReady) {
            touch(TouchPhase::Up, "interAdMC.close_btn");
        } else {
            main->gameScene1->startAd();
        }
        EXPECT_TRUE(showsAt(footer(), kSlot)) << c.case_;
        EXPECT_TRUE(main->ad_fotter->timer->running()) << c.case_;
    }
}

TEST_F(FooterTest, ComingBackDuringAHarvestResumesTheBannerAtOnce) {
    main->changeGame(2);
    frames(24);
    main->gameScene2->startAd();  // as the result popup would, so there is a banner to resume
    tap("gameScene2.startTap");
    ASSERT_EQ(main->gameScene2->gameFlg(), 1);
    inter1().finish("ことこと鍋番長");
    main->ad_fotter->_start();
    pauseAndComeBack();
    EXPECT_FALSE(main->interAdMC->visible);
    EXPECT_TRUE(showsAt(footer(), kSlot));
}

TEST_F(FooterTest, WithoutWebViewsTheGamePlaysOnWithEmptySlots) {
    webViews.unavailable = true;
    freshLaunch();
    record()[std::string(save::keys::readHelpFlg)] = 1;
    toLiveTitle();
    tap("startScene.osusume_btn");
    EXPECT_EQ(main->ad_appJisha->x, 0);  // the panel, with its loading indicator
    tap("ad_appJisha.close_btn");
    EXPECT_EQ(main->ad_appJisha->x, -3000);
    titleToGame1();
    ASSERT_TRUE(main->gameScene1);
    EXPECT_EQ(main->ad_fotter->ngFlg, 1);
    EXPECT_TRUE(parked(footer()));
    for (const FakeWebView* v : webViews.views) EXPECT_TRUE(v->loads().empty());
    frames(24 * 30);  // the banner's retries find no web views either
    EXPECT_EQ(main->ad_fotter->ngFlg, 1);
}

}  // namespace
}  // namespace kelvorn::game
