/*
 * Plays the real game frame by frame with GameInvariants looking on, and checks that it stays
 * quiet through a normal round and speaks up when a test damages something. The fixture's
 * platform, session and checker are shared by all its helpers: tap sends a touch, and frames steps
 * the platform and runs the checker after each step. Most tests go to the mill first, then spoil
 * one thing, let at least one frame pass so that it can be noticed, and read the report.
 */
#include "platform/headless/driver/game_invariants.hpp"

#include <gtest/gtest.h>

#include "grind/game_scene1.hpp"
#include "harvest/game_scene2.hpp"
#include "harvest/sozai_nut.hpp"
#include "platform/control/object_path.hpp"
#include "platform/headless/device_profiles.hpp"
#include "platform/headless/driver/game_session.hpp"
#include "shell/start_scene.hpp"

namespace kelvorn::headless {
namespace {

class GameInvariantsTest : public ::testing::Test {
  protected:
    static HeadlessOptions options() {
        HeadlessOptions options;
        options.device = *deviceProfile("windows");
        options.render = false;
        options.memoryStorage = true;
        options.assets = {KELVORN_TEST_ASSET_DIR, KELVORN_TEST_GENERATED_ASSET_DIR};
        return options;
    }

    // The checker runs after every single step, so a break that lasts one frame in the middle of a
    // change of scene is seen too.
    void frames(int n) {
        for (int i = 0; i < n; ++i) {
            platform.step();
            checks.afterFrame(platform.clock().frames());
        }
    }
    // Touches the middle of the object's bounds on the stage, down and up with no frame between.
    // The ASSERT leaves only this helper: after an unknown path the test itself goes on.
    void tap(const std::string& path) {
        DisplayObject* object = control::findObject(platform.stage(), path);
        ASSERT_NE(object, nullptr) << path;
        const Rect b = object->stageBounds();
        platform.stage().touch(TouchPhase::Down, 0, b.x + b.width / 2, b.y + b.height / 2);
        platform.stage().touch(TouchPhase::Up, 0, b.x + b.width / 2, b.y + b.height / 2);
    }
    // Takes 100 frames in all (10, 30 and 60), which tests that count frames have to add to their
    // own.
    void toTheMill() {
        frames(10);
        tap("main.startScene.help_btn");
        frames(30);
        tap("main.startScene.help.close_btn");
        tap("main.startScene.startTap");
        frames(60);
    }
    // Gives an empty text when nothing broke, so it can stand in any failure message.
    std::string firstBreak() const {
        const auto breaks = checks.report()["breaks"];
        return breaks.empty() ? "" : breaks.front().get<std::string>();
    }
    std::string lastBreak() const {
        const auto breaks = checks.report()["breaks"];
        return breaks.empty() ? "" : breaks.back().get<std::string>();
    }

    // Members are built in this order and destroyed in reverse: the session needs the platform,
    // and the checker the session's main object.
    HeadlessPlatform platform{options()};
    GameSession game{platform, 1};
    GameInvariants checks{game.main()};
};

TEST_F(GameInvariantsTest, ARoundOfEveryScenePassesAndIsCountedByWhatShowed) {
    toTheMill();
    tap("main.gameScene1.change_btn");
    frames(20);
    tap("main.gameScene1.change_pop.close_btn");
    tap("main.gameScene1.menu_bar.zukan_btn");
    frames(20);
    tap("main.gameScene1.zukan.close_btn");
    tap("main.gameScene1.menu_bar.game2_btn");
    frames(60);
    tap("main.gameScene2.menu_bar.game3_btn");
    frames(60);
    tap("main.gameScene3.menu_bar.title_btn");
    frames(20);

    EXPECT_EQ(checks.broken(), 0) << firstBreak();
    const auto report = checks.report();
    // 100 frames to the mill, then 20, 20, 60, 60 and 20.
    EXPECT_EQ(report["framesChecked"], 280);
    for (const char* showing :
         {"title", "help", "grinding", "characterPopup", "book", "harvest", "kneading"}) {
        EXPECT_GT(report["frames"][showing].get<long>(), 0) << showing;
    }
    EXPECT_EQ(report["scene"], "startScene");
}

struct OutOfRange {
    const char* key;
    save::Value value;
};

TEST_F(GameInvariantsTest, ReportsEveryStockOutsideItsRange) {
    toTheMill();
    const OutOfRange rows[] = {{"sozaiNokori", 2000.5}, {"sozaiNokori", -1.0},
                               {"konaRyou", 10000.0},   {"comp", 100.01},
                               {"item17", -1},          {"talkNum3", -2}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.key);
        // The count keeps growing over the rows, so each row is measured from where the one before
        // left it.
        const long before = checks.broken();
        auto& data = game.main().so->data;
        // A key the save lacks is put back as 0.
        const save::Value kept = data.contains(row.key) ? data.at(row.key) : save::Value(0);
        data[row.key] = row.value;
        frames(1);
        EXPECT_EQ(checks.broken(), before + 1);
        EXPECT_NE(lastBreak().find(row.key), std::string::npos) << lastBreak();
        // Without this the value would still be out of range in the next row's frame and spoil its
        // count of exactly one.
        data[row.key] = kept;
    }
}

TEST_F(GameInvariantsTest, ReportsTheSceneKeepingAStockOutsideItsRange) {
    toTheMill();
    auto& grinding = dynamic_cast<game::GameScene1&>(*game.main().gameScene1);
    // The scene holds its own number beside the one in the save; only the scene's is changed here,
    // and the message has to say so.
    grinding.sozaiNokori = 2000.25;
    frames(1);
    EXPECT_GE(checks.broken(), 1);
    EXPECT_NE(firstBreak().find("grinding sozaiNokori"), std::string::npos) << firstBreak();
}

TEST_F(GameInvariantsTest, ReportsASceneThatOutlivesItsTurn) {
    toTheMill();
    // This extra owner keeps the scene alive after the shell has let go of it, as a forgotten
    // reference would.
    const std::shared_ptr<game::Scene> held = game.main().gameScene1;
    tap("main.gameScene1.menu_bar.title_btn");
    frames(5);
    EXPECT_GE(checks.broken(), 1);
    EXPECT_NE(firstBreak().find("gameScene1 replaced at frame"), std::string::npos) << firstBreak();
}

TEST_F(GameInvariantsTest, ReportsDisplayObjectsTheTitleDidNotGetBack) {
    toTheMill();
    // What a popup that never gives its contents back would leave.
    const auto kept = platform.library().newClip("Fusuma");
    tap("main.gameScene1.menu_bar.title_btn");
    frames(5);
    // Five frames pass with the clip still held, yet the break is reported once, not in each
    // frame.
    EXPECT_EQ(checks.broken(), 1);
    EXPECT_NE(firstBreak().find("the title came back with"), std::string::npos) << firstBreak();
}

TEST_F(GameInvariantsTest, ReportsAHarvestPoolThatLostANut) {
    toTheMill();
    tap("main.gameScene1.menu_bar.game2_btn");
    frames(60);
    // Nothing may be broken before the nut goes, or firstBreak would show an older message.
    ASSERT_EQ(checks.broken(), 0) << firstBreak();
    auto& harvest = dynamic_cast<game::GameScene2&>(*game.main().gameScene2);
    // Holding the nut keeps it from being destroyed, so it is only gone from the scene, and the
    // later harvest.nut(3) has a live object to name.
    const auto nut = harvest.nut(3).shared_from_this();
    harvest.removeChild(harvest.nut(3));
    frames(1);
    EXPECT_NE(firstBreak().find("the harvest shows 7 nuts"), std::string::npos) << firstBreak();
    EXPECT_EQ(checks.report()["breaks"].size(), 2u);  // and the nut is missing from the scene
}

TEST_F(GameInvariantsTest, ReportsASecondSceneOnTheShell) {
    frames(10);
    auto& main = game.main();
    const auto second = std::make_shared<game::StartScene>(2, main);
    main.addChild(second);
    frames(1);
    // The second scene was needed for one frame only and is taken off before the fixture is torn
    // down.
    main.removeChild(*second);
    // Ten frames and one more make frame 11. The comparison stops after 30 characters, in the
    // middle of a word, and leaves the rest of the message open.
    EXPECT_EQ(firstBreak().substr(0, 30), "frame 11: 2 scenes on the shel");
}

}  // namespace
}  // namespace kelvorn::headless
