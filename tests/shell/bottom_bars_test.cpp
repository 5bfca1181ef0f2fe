// The bottom of the game scenes: the footer banner lies over the lowest 100
// units of the screen, the menu bar right above it and the tips bar above
// that. Nothing the player touches may lie under any of them, or a touch
// meant for the game opens the ad (or lands on a bar) instead: checked on a
// screen of the design's shape, a taller one and a wider one.
#include "harvest/game_over_pop.hpp"
#include "harvest/game_scene2.hpp"
#include "knead/game_scene3.hpp"
#include "knead/kone_pop.hpp"
#include "web_fixture.hpp"

namespace kelvorn::game {
namespace {

using testing::FakeWebView;
using testing::WebFixture;

struct Shape {
    const char* name;
    int width, height;
};
constexpr Shape kShapes[] = {
    {"640x960", 640, 960}, {"640x1136", 640, 1136}, {"768x1024", 768, 1024}};

const char* const kMenuButtons[] = {"game1_btn", "zukan_btn", "game2_btn", "game3_btn",
                                    "title_btn"};

struct Cover {
    std::string name;
    Rect rect;
};

class BottomBars : public WebFixture {
  protected:
    // A fresh launch on the screen, into game scene `n` with its banner showing.
    void enterScene(const Shape& shape, int n) {
        screenWidth = shape.width;
        screenHeight = shape.height;
        freshLaunch();
        record()[std::string(save::keys::readHelpFlg)] = 1;
        toLiveTitle();
        footer().finish("ことこと鍋番長");
        titleToGame1();
        if (n != 1) {
            record()[std::string(save::keys::konaRyou)] = 1000.0;
            main->changeGame(n);
            frames(24);  // the gate, then the curtain opening
        }
        scene_ = "gameScene" + std::to_string(n);
        shape_ = shape.name;
    }

    Rect bounds(const std::string& path) { return at(scene_ + "." + path).stageBounds(); }
    bool shown(const std::string& path) {
        const DisplayObject& o = at(scene_ + "." + path);
        return o.visible && o.x == 0;
    }

    // The banner, and each bar the scene shows now.
    std::vector<Cover> covers() {
        std::vector<Cover> all;
        const FakeWebView& view = footer();
        EXPECT_TRUE(view.attached()) << "no banner on " << shape_;
        const platform::ViewRect r = view.rect();
        all.push_back({"banner", {r.x, r.y, r.width, r.height}});
        for (const char* bar : {"tips_bar", "menu_bar"})
            if (shown(bar)) all.push_back({bar, bounds(bar)});
        return all;
    }
    // The banner only: for panels stacked over the bars.
    std::vector<Cover> bannerOnly() {
        std::vector<Cover> all = covers();
        all.resize(1);
        return all;
    }

    void expectClear(const std::vector<std::string>& controls, const std::vector<Cover>& over) {
        for (const std::string& control : controls) {
            const Rect b = bounds(control);
            for (const Cover& c : over)
                EXPECT_FALSE(b.intersects(c.rect))
                    << control << " (" << b.y << ".." << b.bottom() << ") lies under the " << c.name
                    << " (" << c.rect.y << ".." << c.rect.bottom() << ") on " << shape_;
        }
    }

    std::string scene_, shape_;
};

TEST_F(BottomBars, TheMenuBarStandsOnTheBannerAndTheTipsBarOnTheMenuBar) {
    for (const Shape& shape : kShapes) {
        for (int n = 1; n <= 3; ++n) {
            enterScene(shape, n);
            ASSERT_TRUE(shown("menu_bar") && shown("tips_bar")) << scene_ << " on " << shape.name;
            const Rect banner = covers().front().rect;
            const Rect tips = bounds("tips_bar");
            EXPECT_FALSE(tips.intersects(banner)) << scene_ << " on " << shape.name;
            for (const char* name : kMenuButtons) {
                const Rect button = bounds(std::string("menu_bar.") + name);
                EXPECT_FALSE(button.intersects(banner))
                    << name << " of " << scene_ << " on " << shape.name;
                EXPECT_GE(button.y, tips.bottom() - 1) << name << " of " << scene_;
                EXPECT_GE(button.height, 80) << name << " of " << scene_;
            }
            // Right above each other, with no gap for the scene to show through.
            EXPECT_NEAR(bounds("menu_bar").bottom(), banner.y, 4) << scene_ << " on " << shape.name;
            EXPECT_NEAR(tips.bottom(), bounds("menu_bar").y, 4) << scene_ << " on " << shape.name;
        }
    }
}

TEST_F(BottomBars, TheMillItsReadOutsAndTheCharacterPopupStayClear) {
    for (const Shape& shape : kShapes) {
        enterScene(shape, 1);
        expectClear({"kelvorn", "tap1", "change_btn", "konaHyouji", "sozai_gauge", "talk_gauge"},
                    covers());
        // The popup lies over the bars, under the banner.
        tap("gameScene1.change_btn");
        ASSERT_TRUE(shown("change_pop")) << shape.name;
        std::vector<std::string> popup = {"change_pop.osusume_btn", "change_pop.close_btn"};
        for (int i = 1; i <= 11; ++i) popup.push_back("change_pop.tap" + std::to_string(i));
        expectClear(popup, bannerOnly());
        tap("gameScene1.change_pop.tap2");
        ASSERT_TRUE(at("gameScene1.change_pop.kakunin_pop").visible);
        expectClear({"change_pop.kakunin_pop.yes_btn", "change_pop.kakunin_pop.no_btn"},
                    bannerOnly());
    }
}

TEST_F(BottomBars, TheHarvestsBasketCatAndResultStayClearInEveryState) {
    for (const Shape& shape : kShapes) {
        enterScene(shape, 2);
        auto& harvest = dynamic_cast<GameScene2&>(*main->gameScene2);
        expectClear({"startTap", "kago", "neko"}, covers());
        tap("gameScene2.startTap");
        ASSERT_EQ(harvest.gameFlag, 1);
        ASSERT_FALSE(shown("menu_bar"));
        std::vector<std::string> field = {"kago", "neko"};
        for (int i = 1; i <= 8; ++i) field.push_back("dummy" + std::to_string(i));
        expectClear(field, covers());
        while (harvest.gameFlag == 1) frames(1);
        GameOverPop& pop = harvest.goPop();
        for (int i = 0; i < 600 && (pop.stat == 0 || !pop.require("close_btn").visible); ++i)
            frames(1);
        ASSERT_TRUE(shown("menu_bar"));
        // The result lies under the bars.
        expectClear({"go_pop.close_btn", "go_pop.osusume_btn", "go_pop.sozai_gauge"}, covers());
    }
}

TEST_F(BottomBars, TheFlourDialogLeavesTheMenuFreeAndTheResultStaysClearOfTheBanner) {
    for (const Shape& shape : kShapes) {
        enterScene(shape, 3);
        ASSERT_TRUE(shown("kona_dialog") && shown("menu_bar")) << shape.name;
        expectClear({"kona_dialog", "kona_dialog.kettei_btn"}, covers());
        tap("gameScene3.kona_dialog.kettei_btn");
        ASSERT_TRUE(at("gameScene3.kona_dialog.kakunin").visible) << shape.name;
        expectClear({"kona_dialog.kakunin.start_btn", "kona_dialog.kakunin.chushi_btn"}, covers());
        tap("gameScene3.kona_dialog.kakunin.start_btn");
        KonePop& result = dynamic_cast<GameScene3&>(*main->gameScene3).itemPop();
        for (int i = 0; i < 1000 && result.currentFrame() != KonePop::READY_FRAME; ++i) frames(1);
        ASSERT_EQ(result.currentFrame(), KonePop::READY_FRAME);
        // The popup lies over the tips bar, under the banner.
        expectClear({"item_pop.close_btn"}, bannerOnly());
    }
}

}  // namespace
}  // namespace kelvorn::game
