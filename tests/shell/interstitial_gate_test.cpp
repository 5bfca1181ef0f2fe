// When the shell shows the interstitial: on every third scene start, never on
// the way to the title, only once the footer banner has had a good page in
// this run, and on coming back to the grinding or kneading scene.
#include "web_fixture.hpp"

namespace kelvorn::game {
namespace {

using testing::WebFixture;

class InterstitialGate : public WebFixture {
  protected:
    void SetUp() override {
        screenWidth = 640;
        screenHeight = 960;
        relaunch();
    }
    // A launch after the first: its title opens the full-screen ad, which fails here.
    void relaunch() {
        launch();
        record()[std::string(save::keys::readHelpFlg)] = 1;
    }
    void toLiveTitleWithoutFullScreenAd() {
        toLiveTitle();
        if (fullScreen().loading()) fullScreen().fail();
    }
    void footerComes(const char* title = "ことこと鍋番長") { footer().finish(title); }
    void interstitialReady() { inter1().finish("ことこと鍋番長"); }
    bool shown() const { return main->interAdMC->visible; }
    void closeInterstitial() {
        touch(TouchPhase::Up, "interAdMC.close_btn");
        frames(2);
    }
    // Goes along the route (0: back to the title) and says at which steps
    // the interstitial came, closing it each time.
    std::vector<int> shownOn(const std::vector<int>& route) {
        std::vector<int> at;
        for (std::size_t i = 0; i < route.size(); ++i) {
            if (route[i] == 0) {
                main->gameToTitle();
            } else if (main->startScene) {
                main->startToGame1();
            } else {
                main->changeGame(route[i]);
            }
            frames(12);
            if (shown()) {
                at.push_back(static_cast<int>(i));
                closeInterstitial();
            }
        }
        return at;
    }
};

TEST_F(InterstitialGate, ComesOnEveryThirdSceneStartAndNeverOnTheWayToTheTitle) {
    footerComes();
    interstitialReady();
    toLiveTitle();
    EXPECT_EQ(main->interAdMC->interCnt, 1);
    // Counts at each pass: title 1; 2, 3, then due at the third change;
    // 1, 2; the title (3, but never there), then due at once on leaving it.
    EXPECT_EQ(shownOn({1, 2, 3, 1, 2, 0, 1, 3, 2}), (std::vector<int>{2, 6}));
}

TEST_F(InterstitialGate, IsHeldBackUntilTheFooterHasHadAGoodPageAndNotAfterwards) {
    const struct {
        const char* footer;
        const char* title;  // null: the load fails; "-": it never ends
    } cases[] = {{"fails", nullptr}, {"has no ad", "Not Found"}, {"never comes", "-"}};
    for (const auto& c : cases) {
        relaunch();
        if (c.title == nullptr) {
            footer().fail();
        } else if (std::string(c.title) != "-") {
            footerComes(c.title);
        }
        interstitialReady();
        toLiveTitle();
        EXPECT_TRUE(shownOn({1, 2, 3, 1, 2, 3, 1}).empty()) << c.footer;
        EXPECT_FALSE(main->interAdMC->sinsaCheck()) << c.footer;
    }
    // Once good, a later failure of the footer holds nothing back.
    main->ad_fotter->_reload();
    footerComes();
    EXPECT_TRUE(main->interAdMC->sinsaCheck());
    main->ad_fotter->_reload();
    footer().fail();
    main->interAdMC->interCnt = 3;
    EXPECT_EQ(shownOn({2}), (std::vector<int>{0}));
}

TEST_F(InterstitialGate, TheNewSceneWaitsBehindItsCurtainUntilThePlayerClosesIt) {
    footerComes();
    interstitialReady();
    toLiveTitle();
    main->interAdMC->interCnt = 3;
    main->startToGame1();
    frames(48);
    ASSERT_TRUE(shown());
    auto* curtain = main->gameScene1->child<MovieClip>("fusuma");
    EXPECT_EQ(curtain->currentLabel(), "開く");
    EXPECT_FALSE(curtain->isPlaying());
    EXPECT_TRUE(parked(footer()));
    EXPECT_TRUE(showsAt(inter1(), {20, 226, 600, 500}));
    closeInterstitial();
    EXPECT_FALSE(shown());
    EXPECT_TRUE(parked(inter1()));
    frames(14);  // the curtain opens and the scene starts its ads
    EXPECT_EQ(curtain->x, 5000);
    EXPECT_TRUE(showsAt(footer(), {0, 860, 640, 100}));
}

TEST_F(InterstitialGate, ASceneChangeDuringTheGateRestartsItsWindowAndKeepsTheDecision) {
    footerComes();
    interstitialReady();
    toLiveTitle();
    main->interAdMC->interCnt = 3;
    main->startToGame1();
    frames(1);  // decided: an interstitial is due
    EXPECT_EQ(main->interFllg, 1);
    main->changeGame(2);
    EXPECT_EQ(main->fpsCnt, 0);
    EXPECT_EQ(main->interFllg, 1);
    frames(12);
    EXPECT_TRUE(shown());
}

TEST_F(InterstitialGate, ComingBackOffersItInTheGrindingAndKneadingScenesOnly) {
    const struct {
        const char* scene;
        int game;  // 0: the title
        bool offered;
    } cases[] = {{"grinding", 1, true}, {"kneading", 3, true}, {"title", 0, false}};
    for (const auto& c : cases) {
        relaunch();
        footerComes();
        interstitialReady();
        toLiveTitleWithoutFullScreenAd();
        if (c.game > 0) {
            main->startToGame1();
            frames(24);
            if (c.game != 1) {
                main->changeGame(c.game);
                frames(24);
            }
        }
        ASSERT_FALSE(shown()) << c.scene;
        platform->lifecycle().deactivate();
        away(60);
        platform->lifecycle().activate();
        EXPECT_EQ(shown(), c.offered) << c.scene;
    }
}

TEST_F(InterstitialGate, NotWhileThePromotionIsOpenWhichResumesTheFooterWhenClosed) {
    footerComes();
    interstitialReady();
    toLiveTitle();
    main->startToGame1();
    frames(24);
    main->call_appJisha_start();
    main->ad_appJisha->_start();
    platform->lifecycle().deactivate();
    away(60);
    platform->lifecycle().activate();
    EXPECT_FALSE(shown());
    EXPECT_TRUE(parked(footer()));
    main->ad_appJisha->call_stop(0);
    EXPECT_TRUE(showsAt(footer(), {0, 860, 640, 100}));
}

}  // namespace
}  // namespace kelvorn::game
