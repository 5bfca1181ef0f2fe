// The banner's page: its address, the title test, what the owner hears, and
// showing, stopping, pausing and resuming through the view's rectangle.
#include <gmock/gmock.h>

#include "ad_fixture.hpp"

namespace kelvorn::game {
namespace {

using testing::AdFixture;
using ::testing::ElementsAre;
using ::testing::MatchesRegex;
using ::testing::StartsWith;

class AdTest : public AdFixture {};

// An ngFlg of 99 marks an ad that has had no result yet; the tests below see 0 after a good page
// and 1 after an empty slot.
TEST_F(AdTest, OneViewForTheObjectsLifeParkedUntilAPageIsWanted) {
    EXPECT_EQ(views.views.size(), 1u);
    EXPECT_TRUE(parked());
    EXPECT_EQ(loads(), 0);
    EXPECT_EQ(ad->ngFlg, 99);
    EXPECT_EQ(ad->StartFlg, 0);
    EXPECT_EQ(ad->timeStamp, 0);
}

// The placement loads because nothing is loaded yet, and the reload adds a second request without
// waiting for the first. The 32 comes from the 32.0 that ends the namespace in the fixture's
// descriptor.
TEST_F(AdTest, EachLoadAsksForTheRuntimeVersionAndAFreshCacheBreaker) {
    ad->_setDisplayFotter(40);
    ad->_reload();
    ASSERT_EQ(loads(), 2);
    for (const std::string& address : view().loads()) {
        EXPECT_THAT(address, StartsWith(std::string(testing::kAddress) + "&airVer=32&xram="));
        EXPECT_THAT(address, MatchesRegex(".*&xram=[0-9]+"));
    }
    EXPECT_EQ(ad->adUrl_ram, view().loads().back());
    // A changed address is loaded at once and gets the cache-breaker but no airVer, which the
    // expected prefix rules out.
    ad->_changeURl("http://other.test/p.php?a=1");
    EXPECT_THAT(view().loads().back(), StartsWith("http://other.test/p.php?a=1&xram="));
}

TEST_F(AdTest, AGoodPageShowsInItsSlotAndIsReportedWithItsNumber) {
    // Moves the clock on from where the ad was built, so the time stamp checked below has to come
    // from the load. No time passes after this line, which makes the exact comparison possible.
    seconds(5);
    ad->_setDisplayFotter(40);
    ad->_start();
    EXPECT_TRUE(parked());  // while loading
    view().finish("ことこと鍋番長");
    EXPECT_TRUE(shown());
    EXPECT_EQ(view().rect().y, 860);
    EXPECT_EQ(owner.calls.back(), "OK7");
    EXPECT_EQ(ad->compFlg, 1);
    EXPECT_EQ(ad->ngFlg, 0);
    EXPECT_EQ(ad->timeStamp, clock.unixSeconds());
}

TEST_F(AdTest, EachNoAdTitleParksTheViewAndReportsTheSlotEmpty) {
    for (const char* title : {"", "404", "Not Found", "ページが見つかりません"}) {
        // Each round needs a good page first: it puts the view on screen and empties the owner's
        // record, so the single NG7 covers the reload and its result together.
        showGoodPage();
        ad->_reload();
        view().finish(title);
        EXPECT_TRUE(parked()) << title;
        EXPECT_THAT(owner.take(), ElementsAre("NG7")) << title;
        EXPECT_EQ(ad->ngFlg, 1) << title;
        EXPECT_EQ(ad->compFlg, 0) << title;
    }
}

TEST_F(AdTest, ALoadThatFailsOrCannotStartIsAnEmptySlot) {
    const struct {
        const char* fault;
        bool unavailable, throws;
    } cases[] = {{"the view reports an error", false, false},
                 {"no web views on the device", true, false},
                 {"the view refuses the load", false, true}};
    for (const auto& c : cases) {
        // Has to be set before make(), which builds the ad and its view.
        views.unavailable = c.unavailable;
        make();
        // Belongs to the view that make() has just created, and must be set before the placement,
        // which already loads.
        view().throwOnLoad = c.throws;
        ad->_setDisplayFotter(40);
        ad->_start();
        // The other two faults strike during the load call itself, so just the first case needs an
        // error reported from outside.
        if (!c.unavailable && !c.throws) view().fail();
        EXPECT_TRUE(parked()) << c.fault;
        EXPECT_EQ(owner.last(), "NG7") << c.fault;
        EXPECT_EQ(ad->ngFlg, 1) << c.fault;
        EXPECT_EQ(ad->compFlg, 0) << c.fault;
    }
}

// The error settles the load: the late title, though a good one, neither shows the view nor
// reaches the owner.
TEST_F(AdTest, ACompletionAfterAnErrorOfTheSameLoadIsIgnored) {
    showGoodPage();
    ad->_reload();
    view().fail();
    owner.take();
    view().finish("ことこと鍋番長");
    EXPECT_TRUE(parked());
    EXPECT_EQ(ad->ngFlg, 1);
    EXPECT_TRUE(owner.take().empty());
}

// Both pairs of calls go through the same steps by member pointer. The page finishes while the ad
// is away, is kept, and appears on return without a second request.
TEST_F(AdTest, APageThatComesWhileStoppedOrPausedWaitsParkedUntilWanted) {
    const struct {
        const char* when;
        void (Ad::*leave)();
        void (Ad::*back)();
    } cases[] = {{"stopped", &Ad::_stop, &Ad::_start}, {"paused", &Ad::_chudan, &Ad::_onActive}};
    for (const auto& c : cases) {
        make();
        ad->_setDisplayFotter(40);
        ad->_start();
        ((*ad).*c.leave)();
        view().finish("ことこと鍋番長");
        EXPECT_TRUE(parked()) << c.when;
        EXPECT_EQ(owner.last(), "NG7") << c.when;
        ((*ad).*c.back)();
        EXPECT_TRUE(shown()) << c.when;
        EXPECT_EQ(owner.last(), "OK7") << c.when;
        EXPECT_EQ(loads(), 1) << c.when;  // shown at once, not loaded again
    }
}

TEST_F(AdTest, StoppingAndPausingParkTheShownAdAndReportTheSlotEmpty) {
    for (void (Ad::*leave)() : {&Ad::_stop, &Ad::_chudan}) {
        make();
        showGoodPage();
        ((*ad).*leave)();
        EXPECT_TRUE(parked());
        EXPECT_THAT(owner.take(), ElementsAre("NG7"));
    }
    // The ad left over from the loop is the paused one, since _chudan comes last in the list;
    // reordering the list would change what these two lines check.
    EXPECT_EQ(ad->StartFlg, 1);  // a pause leaves the caller's wish
    EXPECT_EQ(ad->timerFlg, 0);
}

TEST_F(AdTest, ResumingAFailedWantedAdLoadsAgainAndRestartsTheTimer) {
    ad->_setDisplayFotter(40);
    ad->_start();
    view().fail();
    ad->_chudan();
    ad->_onActive();
    // The second load comes from resuming itself: no time passes in this test, so the retry timer
    // cannot have caused it.
    EXPECT_EQ(loads(), 2);
    EXPECT_EQ(ad->timerFlg, 1);
    EXPECT_TRUE(ad->timer->running());
}

}  // namespace
}  // namespace kelvorn::game
