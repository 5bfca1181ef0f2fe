// The full-screen ad: which title asks for it, a page that comes within 3
// seconds, one that is given up, one that fails for good, and its close button.
#include "web_fixture.hpp"

namespace kelvorn::game {
namespace {

using testing::WebFixture;

// Starts every test on the title of a second launch, with the overlay up, its page requested and
// no answer given yet. Tests then finish, fail or outwait that page and check the overlay's
// position, its stat and the calls made to the footer. Time runs at 24 frames a second, so the 3 s
// limit lies at 72 frames.
class ZengamenTest : public WebFixture {
  protected:
    void SetUp() override {
        screenWidth = 640;
        screenHeight = 960;
        laterLaunch();
    }
    // A launch after the first, into its live title, which opens the full-screen ad.
    void laterLaunch() {
        freshLaunch();
        toLiveTitle();
        launch();
        // Drops the lines of both launches, so later counts start with the full-screen ad's
        // opening.
        log();
        toLiveTitle();
    }
    Zengamen& overlay() { return *main->ad_zengamen; }
    // Position is what tells up from parked; the visible flags belong to the frame and the loading
    // sign inside the overlay.
    bool up() { return overlay().x == 0 && overlay().y == 0; }
    bool parkedOverlay() { return overlay().x == -3000 && overlay().y == -3000; }
    DisplayObject& frame() { return overlay().require("haikei"); }
    DisplayObject& loading() { return overlay().require("loading"); }
    // Requests that were stopped or failed stay in the count, which is how a second try shows.
    int loads() { return static_cast<int>(fullScreen().loads().size()); }
};

TEST_F(ZengamenTest, OnlyTheFirstTitleOfALaterLaunchAsksForThePage) {
    for (const char* device : {"ios", "android"}) {
        freshLaunch(device);
        toLiveTitle();
        EXPECT_EQ(loads(), 0) << device;  // the very first launch: none
    }
    launch();
    toLiveTitle();
    ASSERT_EQ(loads(), 1);
    // rfind from position 0 can match only at the start, so this is a prefix check; what follows
    // xram= is left open.
    EXPECT_EQ(fullScreen().loads()[0].rfind("http://127.0.0.1:8724/app_cm/300x250_disp_ver2.php"
                                            "?app_id=24&v_no=2.0.0&airVer=32&xram=",
                                            0),
              0u)
        << fullScreen().loads()[0];
    fullScreen().fail();
    main->gameToTitle();
    frames(10);
    EXPECT_EQ(loads(), 1);  // a later title of the same run
}

TEST_F(ZengamenTest, APageWithinThreeSecondsIsShownInItsFrameAndPausesTheFooter) {
    EXPECT_TRUE(up());
    EXPECT_TRUE(loading().visible);
    EXPECT_FALSE(frame().visible);
    EXPECT_EQ(main->children().back().get(), &overlay());
    // Two of the three seconds pass, so the page is still in time.
    frames(48);
    log();
    fullScreen().finish("ことこと鍋番長");
    EXPECT_TRUE(frame().visible);
    EXPECT_FALSE(loading().visible);
    EXPECT_EQ(overlay().stat, 2);
    EXPECT_TRUE(showsAt(fullScreen(), {80, 283, 480, 400}));
    EXPECT_EQ(count(log(), "ad_fotter._chudan()"), 1);
    // Now 96 frames, 4 s, since the opening: a page that has come must have ended the time-out.
    frames(48);
    EXPECT_TRUE(up());
}

TEST_F(ZengamenTest, WhatTakesItDownAndWhetherTheNextStartTriesAgain) {
    const struct {
        const char* outcome;
        const char* title;  // null: an error; "": no answer at all
        bool engineFailsStoppedLoads;
        int stat;
    } cases[] = {
        {"slower than 3 s", "", false, 0},
        {"slower, and the engine fails the stopped load", "", true, 0},
        {"a load error", nullptr, false, 9},
        {"a no-ad page", "ページが見つかりません", false, 9},
        {"a title beginning with Not", "Not available", false, 9},
    };
    for (const auto& c : cases) {
        laterLaunch();
        // Set after laterLaunch, so that it applies to the view of this row's launch.
        fullScreen().stopReportsError = c.engineFailsStoppedLoads;
        // The null check has to come first, because a std::string cannot be built from a null
        // pointer.
        const bool slow = c.title != nullptr && std::string(c.title).empty();
        if (slow) {
            frames(69);  // 2.9 s
            EXPECT_TRUE(up()) << c.outcome;
            // 69 + 5 = 74 frames, about 3.1 s, just over the limit.
            frames(5);
            EXPECT_FALSE(fullScreen().loading()) << c.outcome;
        } else if (c.title == nullptr) {
            fullScreen().fail();
        } else {
            fullScreen().finish(c.title);
        }
        EXPECT_TRUE(parkedOverlay()) << c.outcome;
        EXPECT_TRUE(parked(fullScreen())) << c.outcome;
        EXPECT_EQ(overlay().stat, c.stat) << c.outcome;
        EXPECT_EQ(count(log(), "ad_fotter._onActive()"), 1) << c.outcome;
        // Starts once more in the same run. Stat 0 asks for the page again and makes 2 loads; stat
        // 9 is final, so the overlay stays parked and the count stays at 1.
        overlay()._start();
        const bool again = c.stat == 0;
        EXPECT_EQ(up(), again) << c.outcome;
        EXPECT_EQ(loads(), again ? 2 : 1) << c.outcome;
    }
}

TEST_F(ZengamenTest, APageThatComesAfterItWasGivenUpShowsAtOnceAtTheNextStart) {
    frames(74);
    ASSERT_TRUE(parkedOverlay());
    fullScreen().finish("ことこと鍋番長");  // the engine finished it all the same
    // A late page must not pop up by itself over whatever the player is doing.
    EXPECT_TRUE(parked(fullScreen()));
    log();
    overlay()._start();
    EXPECT_TRUE(up());
    EXPECT_TRUE(frame().visible);
    EXPECT_TRUE(showsAt(fullScreen(), {80, 283, 480, 400}));
    // The page that came late is used as it is, without a second request.
    EXPECT_EQ(loads(), 1);
    EXPECT_EQ(count(log(), "ad_fotter._chudan()"), 1);
}

TEST_F(ZengamenTest, TheCloseButtonCanOnlyBePressedOnceThePageHasCome) {
    // The button sits inside the frame, which is hidden while loading, so this tap reaches
    // nothing.
    tap("ad_zengamen.haikei.close_btn");
    EXPECT_TRUE(up());
    fullScreen().finish("ことこと鍋番長");
    log();
    tap("ad_zengamen.haikei.close_btn");
    EXPECT_TRUE(parkedOverlay());
    EXPECT_TRUE(parked(fullScreen()));
    EXPECT_EQ(count(log(), "ad_fotter._onActive()"), 1);
}

TEST_F(ZengamenTest, ClosedByTheInterstitialWhileLoadingItGivesNothingUpLater) {
    inter1().finish("ことこと鍋番長");
    ASSERT_TRUE(main->interAdMC->_start());
    EXPECT_TRUE(parkedOverlay());
    // Drained after the interstitial has come up, so a resume counted below could come only from
    // the old time-out.
    log();
    frames(96);  // past the time-out
    // A resume now would wake the footer underneath the interstitial.
    EXPECT_EQ(count(log(), "ad_fotter._onActive()"), 0);
    EXPECT_TRUE(main->interAdMC->visible);
}

TEST_F(ZengamenTest, GivingUpThatFailsTakesTheOverlayAwayForGood) {
    fullScreen().throwOnStop = true;
    frames(74);
    EXPECT_EQ(overlay().stat, 9);
    // It is taken out of the display list but can still be called, and a further _start must ask
    // for nothing.
    EXPECT_FALSE(main->contains(overlay()));
    overlay()._start();
    EXPECT_EQ(loads(), 1);
}

}  // namespace
}  // namespace kelvorn::game
