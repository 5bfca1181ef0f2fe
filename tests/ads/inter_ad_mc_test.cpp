// The interstitial's two banners: which one it shows, the background refresh
// of the older one, a second start, stopping, and the close button.
#include "web_fixture.hpp"

namespace kelvorn::game {
namespace {

using testing::FakeWebView;
using testing::WebFixture;

// Both banners use the same rectangle, so matching a view against it tells which of the two is up.
// At 640 wide it leaves 20 on either side, since 20 + 600 = 620.
constexpr platform::ViewRect kPage{20, 226, 600, 500};

// Puts the game on the live title of a fresh launch with the footer's page already finished, so
// the tests drive just the interstitial's two pages. They end a page through the fake view, move
// the clock, call _start or _stop, then read the flags, the views' positions and the drained log.
class InterAdMCTest : public WebFixture {
  protected:
    void SetUp() override {
        screenWidth = 640;
        screenHeight = 960;
        freshLaunch();
        toLiveTitle();
        footer().finish("ことこと鍋番長");
    }
    InterAdMC& inter() { return *main->interAdMC; }
    // Counts requests made, not pages received: a load still waiting for its answer is already
    // included.
    static int loads(const FakeWebView& v) { return static_cast<int>(v.loads().size()); }
};

TEST_F(InterAdMCTest, RightAfterLaunchOnlyTheFirstBannerLoadsAndAGoodPageShowsAtOnce) {
    EXPECT_FALSE(inter().visible);
    EXPECT_EQ(loads(inter1()), 1);
    EXPECT_EQ(loads(inter2()), 0);
    EXPECT_NE(inter1().loads()[0].find("/ad/kelvorn/kelvorn_600_500.php?app_id=24&v_no=2.0.0"
                                       "&airVer=32&xram="),
              std::string::npos);
    EXPECT_FALSE(inter()._start());  // not come yet
    EXPECT_FALSE(inter().visible);
    inter1().finish("ことこと鍋番長");
    // Set off zero so that the reset by _start can be seen.
    inter().interCnt = 2;
    // Drains the lines logged so far, so the count further down covers _start alone.
    log();
    EXPECT_TRUE(inter()._start());
    EXPECT_TRUE(inter().visible);
    EXPECT_EQ(inter().dispFlg, 1);
    EXPECT_EQ(inter().interCnt, 0);
    EXPECT_TRUE(showsAt(inter1(), kPage));
    // The last child is drawn on top, so the interstitial has to be moved behind nothing else.
    EXPECT_EQ(main->children().back().get(), &inter());
    EXPECT_TRUE(parked(footer()));
    EXPECT_EQ(count(log(), "ad_fotter._chudan()"), 1);
}

TEST_F(InterAdMCTest, ShowsTheNewerGoodPageAndTheSecondOnATie) {
    enum Order { Together, SecondLater, FirstLater };
    const struct {
        const char* state;
        const char* first;  // how each banner's page ended: a title, null for an error
        const char* second;
        Order order;  // pages 5 s apart, or in the same second
        int shown;    // 0: none
    } cases[] = {
        {"only the first good", "ことこと鍋番長", nullptr, Together, 1},
        {"only the second good", "404", "ことこと鍋番長", Together, 2},
        {"both good in the same second", "ことこと鍋番長", "ことこと鍋番長", Together, 2},
        {"the second newer", "ことこと鍋番長", "ことこと鍋番長", SecondLater, 2},
        {"the first newer", "ことこと鍋番長", "ことこと鍋番長", FirstLater, 1},
        {"neither good", nullptr, "Not Found", Together, 0},
    };
    for (const auto& c : cases) {
        // Relaunches for every row, because page times and the shown banner would otherwise carry
        // over from the row before.
        SetUp();
        // A fresh launch asks for the first banner alone; the second needs a request of its own
        // before its page can end.
        inter().ad2->_reload();
        const auto end = [](FakeWebView& v, const char* title) {
            if (title != nullptr) {
                v.finish(title);
            } else {
                v.fail();
            }
        };
        // Pages end in the order they are to be dated. For FirstLater the second banner ends, 5 s
        // pass, then the first ends and is the newer, so 1 is shown. Together ends the first and
        // then the second with no time between, and the tie goes to 2.
        const bool secondFirst = c.order == FirstLater;
        end(secondFirst ? inter2() : inter1(), secondFirst ? c.second : c.first);
        if (c.order != Together) away(5);
        end(secondFirst ? inter1() : inter2(), secondFirst ? c.first : c.second);
        EXPECT_EQ(inter()._start(), c.shown != 0) << c.state;
        EXPECT_EQ(inter().visible, c.shown != 0) << c.state;
        EXPECT_EQ(showsAt(inter1(), kPage), c.shown == 1) << c.state;
        EXPECT_EQ(showsAt(inter2(), kPage), c.shown == 2) << c.state;
    }
}

TEST_F(InterAdMCTest, EveryHundredSecondsTheOlderPageIsLoadedAfreshButNotWhilePaused) {
    // The refresh runs from the interstitial's creation at launch, time 0.
    const auto at = [this](double seconds) {
        // Turns a time since launch into a step from now: after 99.9, asking for 100.1 moves the
        // clock by about 0.2 s. The frame that follows gives the refresh a chance to run.
        away(seconds - platform->clock().nowMs() / 1000);
        frames(1);
    };
    inter1().finish("ことこと鍋番長");
    at(99.9);
    EXPECT_EQ(loads(inter2()), 0);
    at(100.1);  // the first has a page, the second none
    EXPECT_EQ(loads(inter2()), 1);
    EXPECT_EQ(loads(inter1()), 1);
    inter2().finish("ことこと鍋番長");
    main->chudanFlg = 1;  // as if paused with frames still running
    at(200.1);
    // Still one load for each banner, so the refresh due at 200 was skipped.
    EXPECT_EQ(loads(inter1()) + loads(inter2()), 2);
    main->chudanFlg = 0;
    at(300.1);
    // The first page dates from the start and the second from about 100 s, so the first is
    // reloaded. The skipped refresh is not made up for: there is one new load, not two.
    EXPECT_EQ(loads(inter1()), 2);  // now the older one
    EXPECT_EQ(loads(inter2()), 1);
}

TEST_F(InterAdMCTest, ASecondStartWhileShownClosesTheOverlaysAndPausesTheFooterOnly) {
    inter1().finish("ことこと鍋番長");
    ASSERT_TRUE(inter()._start());
    // Puts another overlay up and wakes the ads, so that the second _start has something to close
    // and to pause.
    main->call_appJisha_start();
    main->ad_appJisha->_start();
    main->ad_active_all();
    inter().interCnt = 2;
    EXPECT_TRUE(inter()._start());
    EXPECT_EQ(main->ad_appJisha->x, -3000);
    EXPECT_EQ(main->ad_appJisha->adZengamen->StartFlg, 0);
    EXPECT_TRUE(parked(footer()));
    EXPECT_EQ(main->ad_fotter->timerFlg, 0);
    EXPECT_EQ(inter().interCnt, 0);
    // The same banner stays in place and no new request goes out.
    EXPECT_TRUE(showsAt(inter1(), kPage));
    EXPECT_EQ(loads(inter1()), 1);
}

TEST_F(InterAdMCTest, StoppingTakesItDownAndLeavesTheFooterPausedAndDoesNothingWhileHidden) {
    inter().interCnt = 2;
    inter()._stop();
    EXPECT_EQ(inter().interCnt, 2);
    inter1().finish("ことこと鍋番長");
    ASSERT_TRUE(inter()._start());
    // _start has just cleared the counter, so it is set again to show that _stop clears it too.
    inter().interCnt = 2;
    log();
    inter()._stop();
    EXPECT_FALSE(inter().visible);
    EXPECT_EQ(inter().dispFlg, 0);
    EXPECT_EQ(inter().interCnt, 0);
    EXPECT_TRUE(parked(inter1()));
    // Resuming the footer belongs to the close button, not to _stop.
    EXPECT_EQ(count(log(), "ad_fotter._onActive()"), 0);
}

TEST_F(InterAdMCTest, TheCloseButtonClosesItOnReleaseAndResumesTheFooter) {
    main->startToGame1();
    frames(24);
    inter1().finish("ことこと鍋番長");
    ASSERT_TRUE(inter()._start());
    // Pressing alone must not close it; the log is drained between press and release so the resume
    // is tied to the release.
    touch(TouchPhase::Down, "interAdMC.close_btn");
    EXPECT_TRUE(inter().visible);
    log();
    touch(TouchPhase::Up, "interAdMC.close_btn");
    EXPECT_FALSE(inter().visible);
    EXPECT_TRUE(parked(inter1()));
    EXPECT_EQ(count(log(), "ad_fotter._onActive()"), 1);
    // In the mill the footer fills the bottom strip: 860 + 100 = 960, the screen height.
    EXPECT_TRUE(showsAt(footer(), {0, 860, 640, 100}));
}

}  // namespace
}  // namespace kelvorn::game
