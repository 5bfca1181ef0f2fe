// The reload timer on the virtual clock: a good page is replaced every
// reload_sec seconds, a failed one retried after 10, nothing happens while
// the app is paused, and a long stop makes the next placement load at once.
#include "ad_fixture.hpp"

namespace kelvorn::game {
namespace {

using testing::AdFixture;

class AdReload : public AdFixture {};

TEST_F(AdReload, TheNextLoadComesAtItsPeriodAfterTheLastLoadBegan) {
    const struct {
        const char* page;
        const char* title;  // null: the load fails
        double silentFor, reloadedBy;
    } cases[] = {{"a good page", "ことこと鍋番長", 39.9, 40.1},
                 {"a no-ad page", "404", 9.9, 10.1},
                 {"a failed load", nullptr, 9.9, 10.1}};
    for (const auto& c : cases) {
        make();
        ad->_setDisplayFotter(40);
        ad->_start();
        seconds(3);  // the page takes a while
        if (c.title != nullptr) {
            view().finish(c.title);
        } else {
            view().fail();
        }
        seconds(c.silentFor - 3);
        EXPECT_EQ(loads(), 1) << c.page;
        seconds(c.reloadedBy - c.silentFor);
        EXPECT_EQ(loads(), 2) << c.page;
        EXPECT_EQ(ad->timerCnt, 0) << c.page;
    }
}

TEST_F(AdReload, NothingIsCountedOrLoadedWhileTheAppIsPaused) {
    ad->_setDisplayFotter(40);
    ad->_start();
    view().fail();
    seconds(4);
    owner.chudanFlg = 1;
    seconds(100);
    EXPECT_EQ(loads(), 1);
    EXPECT_EQ(ad->timerCnt, 4);
    owner.chudanFlg = 0;
    seconds(6);
    EXPECT_EQ(loads(), 2);
}

TEST_F(AdReload, APausedBannerStopsItsTimerAndResumingRestartsIt) {
    showGoodPage();
    seconds(20);
    ad->_chudan();
    seconds(60);
    EXPECT_EQ(loads(), 1);
    EXPECT_EQ(ad->timerCnt, 20);
    ad->_onActive();
    seconds(20);
    EXPECT_EQ(loads(), 2);
}

TEST_F(AdReload, AStoppedBannerIsNotReloadedButTheNextPlacementLoadsOnceItIsDue) {
    const struct {
        double stoppedFor;
        int loadsAfterPlacing;
    } cases[] = {{39, 1}, {40, 2}, {300, 2}};
    for (const auto& c : cases) {
        make();
        showGoodPage();
        ad->_stop();
        seconds(c.stoppedFor);
        EXPECT_EQ(loads(), 1) << c.stoppedFor;
        ad->_setDisplayFotter(40);
        EXPECT_EQ(loads(), c.loadsAfterPlacing) << c.stoppedFor;
    }
}

TEST_F(AdReload, AFailedPageIsNotRetriedWhileNobodyWantsIt) {
    ad->_setDisplayFotter(40);
    ad->_start();
    ad->_stop();
    view().fail();
    seconds(60);
    EXPECT_EQ(loads(), 1);
    ad->_start();
    EXPECT_EQ(loads(), 2);
}

TEST_F(AdReload, NoTimerRunsBeforeTheFirstStartOrWithoutAPeriod) {
    ad->_setDisplayFotter(40);
    view().fail();
    seconds(60);
    EXPECT_EQ(loads(), 1);
    ad->_setOnlyDisplayFotter(0);
    ad->_start();  // loads the failed page again, but sets no timer
    EXPECT_EQ(ad->timerFlg, 0);
    view().fail();
    seconds(60);
    EXPECT_EQ(loads(), 2);
}

}  // namespace
}  // namespace kelvorn::game
