// The ads against the real bundled service, through the headless platform's
// real web views: pages fetched over loopback, titles read from the HTML,
// and the service's fault switches standing in for a bad day at the maker's.
#include <chrono>

#include "ads/inter_ad_mc.hpp"
#include "ads/zengamen.hpp"
#include "common/ad.hpp"
#include "shell_fixture.hpp"
#include "support/service_process.hpp"

namespace kelvorn::game {
namespace {

using headless::HeadlessWebView;

// Plays the game against a service process running beside the test. A test starts the service with
// its switches, launches as a later run, walks to the title or the mill, and lets settle alternate
// network answers with game frames before it looks at the views. The host has to be set before the
// launch, and the full-screen ad has to be closed before the title's controls are used.
class LiveAds : public testing::ShellFixture {
  protected:
    void TearDown() override {
        // The game quits before its service goes, so it is not left asking a process that has
        // ended; the base fixture is taken down last.
        quit();
        service.reset();
        ShellFixture::TearDown();
    }
    void start(const std::vector<std::string>& flags) {
        std::filesystem::create_directories(dir);
        service = std::make_unique<kelvorn::testing::ServiceProcess>(dir / "service.db", flags);
        // A failed ASSERT_TRUE leaves this helper and not the calling test, so serviceHost changes
        // only when the service is running.
        ASSERT_TRUE(service->running());
        serviceHost = service->host();
    }
    // A second launch: the first one registers for pushes instead of
    // showing the full-screen ad.
    void launchAgain() {
        screenWidth = 640;
        screenHeight = 960;
        launch("android");
        // Both flags are written between the launch and the walk to the title, so the title
        // already finds the record of a later run.
        record()[std::string(save::keys::readHelpFlg)] = 1;
        record()[std::string(save::keys::pushFlg)] = 1;
    }
    // Lets the service answer everything asked so far, between frames.
    void settle() {
        // An answer handled in a frame can lead to another request, so one round may not be
        // enough.
        for (int i = 0; i < 4; ++i) {
            platform->settleNetwork(std::chrono::seconds(10));
            frames(1);
        }
    }
    void closeFullScreenAd() {
        // Does nothing unless the page has come and the overlay is in place, which lets the
        // bad-day tests take the same route into the mill.
        if (main->ad_zengamen->stat == 2 && main->ad_zengamen->x == 0)
            tap("ad_zengamen.haikei.close_btn");
    }
    void intoTheMill() {
        toLiveTitle();
        settle();
        closeFullScreenAd();
        titleToGame1();
        settle();
    }
    HeadlessWebView& view(const char* name) {
        const auto views = platform->webViews().withName(name);
        // Demands exactly one view of that name, so a missing or doubled view stops the test
        // instead of letting it check the wrong one.
        if (views.size() != 1) throw std::runtime_error(std::string("no single view ") + name);
        return *views.front();
    }
    static bool showsAt(const HeadlessWebView& v, const platform::ViewRect& r) {
        const auto at = v.rect();
        // The rectangle alone is not enough, because a detached view can still carry its last
        // position.
        return v.attached() && at.x == r.x && at.y == r.y && at.width == r.width &&
               at.height == r.height;
    }

    std::unique_ptr<kelvorn::testing::ServiceProcess> service;
};

TEST_F(LiveAds, AServedFooterShowsInItsSlotAndALinkGoesToTheBrowserOnce) {
    start({});
    launchAgain();
    intoTheMill();
    HeadlessWebView& footer = view("kelvorn_fotter");
    EXPECT_TRUE(showsAt(footer, {0, 860, 640, 100}));
    EXPECT_EQ(main->ad_fotter->compFlg, 1);
    EXPECT_EQ(main->ad_fotter->ngFlg, 0);
    EXPECT_FALSE(footer.title().empty());
    // Stops here when the page has no link, since index 0 is used below.
    ASSERT_FALSE(footer.links().empty());

    const std::string page = footer.location();
    // Throws away requests made before the click, so the one counted afterwards is the click's.
    platform->browser().takeNewRequests();
    // Cancelled means the view did not follow the link itself; the address goes to the browser
    // instead.
    EXPECT_EQ(footer.clickLink(0), headless::LinkClick::Cancelled);
    const auto opened = platform->browser().takeNewRequests();
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0].address, footer.links()[0]);
    EXPECT_TRUE(opened[0].opened);
    EXPECT_EQ(footer.location(), page) << "the ad keeps its page";
    EXPECT_TRUE(showsAt(footer, {0, 860, 640, 100}));
}

TEST_F(LiveAds, TheFullScreenAdShowsOnTheTitleOfALaterLaunch) {
    start({});
    launchAgain();
    toLiveTitle();
    settle();
    EXPECT_EQ(main->ad_zengamen->stat, 2);
    EXPECT_EQ(main->ad_zengamen->x, 0);
    // Centred across the screen: 80 + 480 = 560, which leaves 80 on the right as well.
    EXPECT_TRUE(showsAt(view("300x250_disp_ver2"), {80, 283, 480, 400}));
    closeFullScreenAd();
    EXPECT_EQ(main->ad_zengamen->x, Zengamen::PARKED);
}

struct BadDay {
    const char* name;
    std::vector<std::string> flags;  // empty with `down`: no service at all
    bool down = false;
};

TEST_F(LiveAds, ABadServiceLeavesTheSlotHiddenAndTheGamePlaying) {
    const BadDay days[] = {
        {"no ad", {"--fault", "no-ad:/ad/"}},
        {"404", {"--fault", "404:/ad/"}},
        {"500", {"--fault", "500:/ad/"}},
        {"dropped", {"--fault", "drop:/ad/"}},
        {"down", {}, true},
    };
    for (const BadDay& day : days) {
        SCOPED_TRACE(day.name);
        // Ends the previous day's process before the next one opens the same database file.
        service.reset();
        if (day.down) {
            // Has to be overwritten, because serviceHost still holds the address of the service
            // that was just stopped.
            serviceHost = "127.0.0.1:1";  // nothing listens there
        } else {
            start(day.flags);
        }
        launchAgain();
        intoTheMill();
        ASSERT_NE(main->gameScene1, nullptr);
        EXPECT_EQ(main->ad_fotter->ngFlg, 1);
        EXPECT_EQ(main->ad_fotter->compFlg, 0);
        // A parked view may stay attached above the screen, so hidden means detached or at a
        // negative y. The list is walked directly because view() would throw if there were no such
        // view.
        for (const HeadlessWebView* v : platform->webViews().withName("kelvorn_fotter"))
            EXPECT_FALSE(v->attached() && v->rect().y >= 0);
        frames(48);  // the game goes on
        EXPECT_NE(main->gameScene1, nullptr);
    }
}

TEST_F(LiveAds, AFullScreenPageSlowerThanThreeSecondsIsDropped) {
    start({"--fault", "slow:/app_cm/", "--slow-ms", "4000"});
    launchAgain();
    toLiveTitle();
    // 76 frames are about 3.2 s at 24 a second. settle is not used here, as it would wait for the
    // slow page to arrive.
    frames(24 * 3 + 4);  // past the time-out on the game's clock, before the page
    EXPECT_EQ(main->ad_zengamen->stat, 0);
    EXPECT_EQ(main->ad_zengamen->x, Zengamen::PARKED);
    EXPECT_EQ(main->ad_zengamen->adZengamen->StartFlg, 0);
}

TEST_F(LiveAds, TheInterstitialComesOnTheThirdStartOnlyOnceTheFooterHasBeenGood) {
    for (const bool goodFooter : {true, false}) {
        SCOPED_TRACE(goodFooter);
        service.reset();
        if (goodFooter) {
            start({});
        } else {
            // The switch covers the footer's path alone. The interstitial's own pages are still
            // served, so its absence can be put down to the footer.
            start({"--fault", "no-ad:/ad/kelvorn/kelvorn_fotter"});
        }
        launchAgain();
        intoTheMill();
        int shown = 0;
        for (int n = 0; n < 4; ++n) {
            // Goes back and forth between scenes 2 and 3, four starts in all, so the third is
            // among them.
            main->changeGame(n % 2 == 0 ? 2 : 3);
            // Gives the interstitial up to 24 frames, one second, and stops early so that it is
            // still up for the checks.
            for (int f = 0; f < 24 && main->interAdMC->dispFlg == 0; ++f) frames(1);
            if (main->interAdMC->dispFlg == 1) {
                ++shown;
                EXPECT_TRUE(main->interAdMC->ad->webView->attached());
                tap("interAdMC.close_btn");
            }
            settle();
        }
        // Asks whether it was shown at all, not how often.
        EXPECT_EQ(shown > 0, goodFooter);
    }
}

}  // namespace
}  // namespace kelvorn::game
