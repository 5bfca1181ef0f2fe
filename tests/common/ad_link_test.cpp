// Taps on a link of the ad: a link followed from the loaded page goes to the
// system browser once and the ad stays; the ad network's click addresses
// and navigation while a page loads stay in the view; other schemes go nowhere.
#include "ad_fixture.hpp"

namespace kelvorn::game {
namespace {

using testing::AdFixture;

class AdLinks : public AdFixture {};

TEST_F(AdLinks, ALinkFromTheLoadedPageOpensTheBrowserOnceAndTheAdStays) {
    showGoodPage();
    EXPECT_FALSE(view().tap("https://games.koharudo.example/nabe/"));
    EXPECT_EQ(browser.opened, std::vector<std::string>{"https://games.koharudo.example/nabe/"});
    EXPECT_EQ(view().location(), ad->adUrl_ram);
    EXPECT_TRUE(shown());
    EXPECT_EQ(view().rect().y, 860);
    EXPECT_TRUE(owner.take().empty());
}

TEST_F(AdLinks, WhereEachTargetGoes) {
    const struct {
        const char* target;
        bool inView;
        bool toBrowser;
    } cases[] = {
        {"https://shop.example/item?id=3", false, true},
        {"https://track.example/adnet-click?c=1", true, false},
        {"http://adnet.example/adnet-click", false, true},  // the network's home page
        {"https://adnet.example/?from=adnet-click", false, true},
        {"javascript:alert(1)", false, false},
        {"intent://scan/#Intent;scheme=zxing;end", false, false},
        {"tel:0120000000", false, false},
    };
    for (const auto& c : cases) {
        make();
        showGoodPage();
        browser.opened.clear();
        EXPECT_EQ(view().tap(c.target), c.inView) << c.target;
        EXPECT_EQ(browser.opened.size(), c.toBrowser ? 1u : 0u) << c.target;
        EXPECT_TRUE(browser.refused.empty()) << c.target;
        EXPECT_TRUE(shown()) << c.target;
    }
}

TEST_F(AdLinks, NavigationOfAPageThatIsNotLoadedOrNotOursStaysInTheView) {
    const struct {
        const char* situation;
        bool loaded;
        const char* movedTo;  // where the view stands when the link is followed; null: our page
    } cases[] = {
        {"a redirect while loading", false, nullptr},
        {"a page the view was taken to", true, "https://track.example/adnet-click?c=1"},
    };
    for (const auto& c : cases) {
        make();
        ad->_setDisplayFotter(40);
        ad->_start();
        if (c.loaded) view().finish("ことこと鍋番長");
        if (c.movedTo != nullptr) {
            ASSERT_TRUE(view().tap(c.movedTo));
        }
        EXPECT_TRUE(view().tap("https://cdn.example/creative.html")) << c.situation;
        EXPECT_TRUE(browser.opened.empty()) << c.situation;
    }
}

TEST_F(AdLinks, TheSameAddressAsThePageIsNoLink) {
    showGoodPage();
    EXPECT_TRUE(view().tap(ad->adUrl_ram));
    EXPECT_TRUE(view().tap(ad->adUrl));
    EXPECT_TRUE(browser.opened.empty());
}

}  // namespace
}  // namespace kelvorn::game
