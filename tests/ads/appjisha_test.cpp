// The promotion: every "osusume" button opens it over the game with the
// footer paused, the page fills the visible screen below the heading, a page
// that does not come leaves the panel up until closed, and links go to the
// system browser.
#include <functional>

#include "harvest/game_over_pop.hpp"
#include "harvest/game_scene2.hpp"
#include "web_fixture.hpp"

namespace kelvorn::game {
namespace {

using testing::WebFixture;

// Each test begins with the promotion already opened from the title on a 640 x 960 screen, where
// the whole design area is visible and nothing is shifted. A test that needs another screen or no
// web views changes those fixture fields and calls openFromTitle() for a fresh launch.
class AppjishaTest : public WebFixture {
  protected:
    void SetUp() override {
        screenWidth = 640;
        screenHeight = 960;
        openFromTitle();
    }
    void openFromTitle() {
        freshLaunch();
        toLiveTitle();
        log();
        tap("startScene.osusume_btn");
    }
    Appjisha& overlay() { return *main->ad_appJisha; }
    // Position, not visibility, tells whether the panel is open: 0, 0 is open and -3000, -3000 is
    // parked.
    bool up() { return overlay().x == 0 && overlay().y == 0; }
    bool parkedOverlay() { return overlay().x == -3000 && overlay().y == -3000; }
    DisplayObject& loading() { return overlay().require("loading"); }
    int loads() { return static_cast<int>(promotion().loads().size()); }
    void close() { tap("ad_appJisha.close_btn"); }
};

// Each case's go() leads from the live title to a screen with an osusume button. footerWasShown is
// checked before the panel opens and again after it closes, so the footer must return exactly
// where it was shown and stay away on the title.
TEST_F(AppjishaTest, EveryOsusumeButtonOpensItOverTheGameWithTheFooterPaused) {
    const struct {
        const char* from;
        std::function<void()> go;
        const char* button;
        bool footerWasShown;
    } cases[] = {
        {"the title", [] {}, "startScene.osusume_btn", false},
        {"the character popup",
         [this] {
             titleToGame1();
             tap("gameScene1.change_btn");
         },
         "gameScene1.change_pop.osusume_btn", true},
        {"the harvest result",
         [this] {
             main->startToGame1();
             frames(24);
             main->changeGame(2);
             frames(24);
             tap("gameScene2.startTap");
             // The harvest plays out untouched, then its result popup.
             auto& harvest = dynamic_cast<GameScene2&>(*main->gameScene2);
             GameOverPop& result = harvest.goPop();
             // Waits until the result has a state and its close button shows. The limit of 2000
             // frames lets a popup that never arrives end in failed checks instead of an endless
             // loop.
             for (int n = 0; n < 2000 && (result.stat == 0 || !result.require("close_btn").visible);
                  ++n)
                 frames(1);
         },
         "gameScene2.go_pop.osusume_btn", true},
    };
    for (const auto& c : cases) {
        freshLaunch();
        // With the help marked as read, a start tap leads to the game and not to the help pages.
        record()[std::string(save::keys::readHelpFlg)] = 1;
        toLiveTitle();
        footer().finish("ことこと鍋番長");
        c.go();
        if (footer().loading()) footer().finish("ことこと鍋番長");  // due again by then
        EXPECT_EQ(showsAt(footer(), {0, 860, 640, 100}), c.footerWasShown) << c.from;
        log();
        tap(c.button);
        EXPECT_TRUE(up()) << c.from;
        // The shell's last child is drawn in front of the others.
        EXPECT_EQ(main->children().back().get(), &overlay()) << c.from;
        EXPECT_TRUE(loading().visible) << c.from;
        EXPECT_TRUE(promotion().loading()) << c.from;
        EXPECT_TRUE(parked(footer())) << c.from;
        // The pause is expected once in each case, even on the title, where no footer was showing.
        EXPECT_EQ(count(log(), "ad_fotter._chudan()"), 1) << c.from;
        promotion().finish("おすすめアプリ");
        // The page leaves 10 units on each side of the 640 and, ending at 100 + 840 = 940, 20
        // below.
        EXPECT_TRUE(showsAt(promotion(), {10, 100, 620, 840})) << c.from;
        EXPECT_FALSE(loading().visible) << c.from;
        close();
        EXPECT_TRUE(parkedOverlay()) << c.from;
        EXPECT_TRUE(parked(promotion())) << c.from;
        EXPECT_EQ(showsAt(footer(), {0, 860, 640, 100}), c.footerWasShown) << c.from;
    }
}

// A failed load, a page with the wrong title and missing web views must all end alike: panel up,
// loading indicator still showing, stat 9 and the view detached.
TEST_F(AppjishaTest, APageThatDoesNotComeLeavesThePanelUpAndTheNextOpeningLoadsAgain) {
    const struct {
        const char* outcome;
        const char* title;  // null: a load error
        bool noWebViews;
    } cases[] = {{"a load error", nullptr, false},
                 {"a no-ad page", "ページが見つかりません", false},
                 {"no web views", nullptr, true}};
    for (const auto& c : cases) {
        // Set before the relaunch, so that the launch itself already finds the web views missing.
        webViews.unavailable = c.noWebViews;
        openFromTitle();
        if (!c.noWebViews) {
            if (c.title == nullptr) {
                promotion().fail();
            } else {
                promotion().finish(c.title);
            }
        }
        EXPECT_TRUE(up()) << c.outcome;
        EXPECT_TRUE(loading().visible) << c.outcome;
        EXPECT_EQ(overlay().stat, 9) << c.outcome;
        EXPECT_FALSE(promotion().attached()) << c.outcome;
        close();
        EXPECT_TRUE(parkedOverlay()) << c.outcome;
        // Taken before the second opening, so that before + 1 proves a new load. Without web views
        // the count stays 0.
        const int before = loads();
        tap("startScene.osusume_btn");
        EXPECT_TRUE(up()) << c.outcome;
        EXPECT_EQ(loads(), c.noWebViews ? 0 : before + 1) << c.outcome;
        webViews.unavailable = false;
    }
}

// The counterpart to the failures above: a page that did arrive survives closing, and the count
// stays at the one load of the first opening.
TEST_F(AppjishaTest, APageShownOnceComesBackAtOnceWithoutLoading) {
    promotion().finish("おすすめアプリ");
    close();
    tap("startScene.osusume_btn");
    EXPECT_TRUE(showsAt(promotion(), {10, 100, 620, 840}));
    EXPECT_FALSE(loading().visible);
    EXPECT_EQ(loads(), 1);
}

TEST_F(AppjishaTest, ThePageFillsTheVisibleScreenBelowTheHeadingButIsAskedForAt620Wide) {
    const struct {
        int screenX, screenY;
        // The expected view follows the visible area. At 640 x 1136 that area starts at y -88 and
        // is 176 taller, giving 100 - 88 = 12 and 840 + 176 = 1016. At 768 x 1024 it is 720 wide
        // and starts at x -40, giving 10 - 40 = -30 and 620 + 80 = 700.
        platform::ViewRect view;
        // The width asked for stays 620 even where the view is 700 wide; only the height follows
        // the screen.
        const char* size;
        double closeX, closeY, headingX, headingY;
    } cases[] = {
        {640, 960, {10, 100, 620, 840}, "&width=620&height=840&", 0, 0, 0, 0},
        {640, 1136, {10, 12, 620, 1016}, "&width=620&height=1016&", 0, -88, 0, -88},
        {768, 1024, {-30, 100, 700, 840}, "&width=620&height=840&", 40, 0, -40, 0},
    };
    for (const auto& c : cases) {
        screenWidth = c.screenX;
        screenHeight = c.screenY;
        openFromTitle();
        ASSERT_EQ(loads(), 1);
        // Matched as one unbroken run, so the order of the parameters counts too: the size stands
        // between v_no and airVer.
        EXPECT_NE(promotion().loads()[0].find("/prof/index_ver3.php?app_id=24&v_no=2.0.0" +
                                              std::string(c.size) + "airVer=32"),
                  std::string::npos)
            << promotion().loads()[0];
        promotion().finish("おすすめアプリ");
        EXPECT_TRUE(showsAt(promotion(), c.view)) << c.screenX << " x " << c.screenY;
        const DisplayObject& closeBtn = at("ad_appJisha.close_btn");
        const DisplayObject& heading = at("ad_appJisha.moji");
        EXPECT_EQ(closeBtn.x, c.closeX);
        EXPECT_EQ(closeBtn.y, c.closeY);
        EXPECT_EQ(heading.x, c.headingX);
        EXPECT_EQ(heading.y, c.headingY);
    }
}

// tap() gives false for the game link, which goes to the system browser, and true for the address
// with the ad network's marker, which does not. The list of opened addresses therefore still has
// one entry after the second tap.
TEST_F(AppjishaTest, ALinkOnThePageOpensTheBrowserAndThePanelKeepsThePage) {
    promotion().finish("おすすめアプリ");
    EXPECT_FALSE(promotion().tap("https://games.koharudo.example/kingyo/"));
    EXPECT_EQ(browser.opened, std::vector<std::string>{"https://games.koharudo.example/kingyo/"});
    EXPECT_TRUE(promotion().tap("https://adnet.example/adnet-click?c=2"));  // the network's own
    EXPECT_EQ(browser.opened.size(), 1u);
    EXPECT_TRUE(up());
}

}  // namespace
}  // namespace kelvorn::game
