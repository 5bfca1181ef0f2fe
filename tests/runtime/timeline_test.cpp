/*
 * Plays small clips and checks the frame they show, the scripts that run and the children that
 * stand there. A library made from symbol text creates the clips, a Stage holds them, and a tick
 * moves a playing clip on by one frame; gotoAndStop() and gotoAndPlay() also work between ticks. A
 * frame's script runs on arrival, after a stop frame has taken effect, so the script has the last
 * word on whether the clip plays.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "runtime/stage.hpp"
#include "test_support.hpp"

namespace kelvorn {
namespace {

using testing::libraryFrom;
using testing::ManualClock;

const char* kSymbols = R"(
symbol Door frames=6
label open 2
label shut 5
art panel square.svg frames=1-4 x=0
key panel 4 x=30
art knob circle.svg frames=5-6 scale=0.1
end

symbol Face frames=3
clip mouth Door frames=1-2
text mouth frames=3 text="ah"
end
)";

struct Fixture : ::testing::Test {
    ManualClock clock;
    Library library = libraryFrom(kSymbols);
    Stage stage{clock};
    std::shared_ptr<MovieClip> door = library.newClip("Door");
    std::vector<std::string> log;

    void SetUp() override {
        stage.addChild(door);
        for (int f = 1; f <= door->totalFrames(); ++f) {
            // f is captured by value, since the loop variable is gone by the time the script runs.
            door->addFrameScript(f, [this, f] { log.push_back("script " + std::to_string(f)); });
        }
    }
};

TEST_F(Fixture, PlaysFromFrameOneAndLoopsPastTheLastFrame) {
    std::vector<int> frames;
    for (int i = 0; i < 7; ++i) {
        stage.tick();
        frames.push_back(door->currentFrame());
    }
    EXPECT_EQ(frames, (std::vector<int>{2, 3, 4, 5, 6, 1, 2}));
}

TEST_F(Fixture, GotoRunsTheTargetScriptExactlyOnce) {
    door->gotoAndStop("shut");
    EXPECT_EQ(door->currentFrame(), 5);
    EXPECT_EQ(log, (std::vector<std::string>{"script 5"}));
    stage.tick();  // stopped: no further script
    EXPECT_EQ(log.size(), 1u);
    // A jump to the frame already shown does not count as an arrival, so its script stays quiet.
    door->gotoAndStop(5);  // already there
    EXPECT_EQ(log.size(), 1u);
}

TEST_F(Fixture, StopInsideAFrameScriptHolds) {
    door->addFrameScript(3, [this] { door->stop(); });
    for (int i = 0; i < 10; ++i) stage.tick();
    EXPECT_EQ(door->currentFrame(), 3);
    EXPECT_FALSE(door->isPlaying());
}

TEST_F(Fixture, GotoInsideItsOwnScriptTakesEffectAndRunsTheTargetAfter) {
    // Takes the place of the script SetUp gave frame 2, or the log would show "script 2" twice.
    // The target's script waits until this one has returned, so "after goto" comes before "script
    // 5".
    door->addFrameScript(2, [this] {
        log.push_back("script 2");
        door->gotoAndStop("shut");
        log.push_back("after goto");
    });
    stage.tick();
    EXPECT_EQ(door->currentFrame(), 5);
    EXPECT_EQ(log, (std::vector<std::string>{"script 2", "after goto", "script 5"}));
}

TEST_F(Fixture, LabelsNameFramesAndTheCurrentLabelCarriesForward) {
    EXPECT_EQ(door->currentLabel(), "");
    door->gotoAndStop(3);
    // Frame 3 has no label of its own and takes the nearest one before it, from frame 2. Frame 1
    // has none to take, hence the empty string above.
    EXPECT_EQ(door->currentLabel(), "open");
    door->gotoAndPlay("shut");
    EXPECT_EQ(door->currentLabel(), "shut");
    EXPECT_THROW(door->gotoAndStop("missing"), SymbolError);
}

TEST_F(Fixture, ChildrenPersistAcrossFramesKeepStateAndAreFreshWhenReentered) {
    auto* panel = door->childByName("panel");
    ASSERT_NE(panel, nullptr);
    door->gotoAndStop(2);
    EXPECT_EQ(door->childByName("panel"), panel);
    EXPECT_DOUBLE_EQ(panel->x, 10);  // keyed tween 0 -> 30 over frames 1-4
    // From here panel must not be used: the timeline has removed the child, and this pointer
    // doesn't keep it alive.
    door->gotoAndStop(5);
    EXPECT_EQ(door->childByName("panel"), nullptr);
    auto* knob = door->childByName("knob");
    ASSERT_NE(knob, nullptr);
    knob->alpha = 0.5;  // code changes survive frames the timeline does not animate
    knob->y = 7;
    door->gotoAndStop(6);
    EXPECT_EQ(door->childByName("knob"), knob);
    EXPECT_DOUBLE_EQ(knob->alpha, 0.5);
    EXPECT_DOUBLE_EQ(knob->y, 7);
    // Frame 1 lies outside knob's frames 5-6, so the child is dropped and frame 5 makes it anew
    // from the layout; the alpha and y set by code go with the old one.
    door->gotoAndStop(1);
    door->gotoAndStop(5);
    ASSERT_NE(door->childByName("knob"), nullptr);
    EXPECT_DOUBLE_EQ(door->childByName("knob")->alpha, 1.0);
    EXPECT_DOUBLE_EQ(door->childByName("knob")->y, 0);
}

TEST_F(Fixture, TheSameNameCanHoldDifferentContentOnDifferentFrames) {
    auto face = library.newClip("Face");
    face->gotoAndStop(1);
    EXPECT_STREQ(face->childByName("mouth")->kind(), "clip");
    face->gotoAndStop(3);
    EXPECT_STREQ(face->childByName("mouth")->kind(), "text");
    EXPECT_EQ(face->numChildren(), 1u);
}

TEST_F(Fixture, NestedClipsPlacedByTheTimelineStartAtFrameOne) {
    auto face = library.newClip("Face");
    stage.addChild(face);
    // Face is held on frame 1, as it would otherwise reach frame 3 within two ticks and lose the
    // clip under test.
    face->stop();
    auto* mouth = face->child<MovieClip>("mouth");
    ASSERT_NE(mouth, nullptr);
    stage.tick();  // shows frame 1 on its first tick
    EXPECT_EQ(mouth->currentFrame(), 1);
    stage.tick();
    EXPECT_EQ(mouth->currentFrame(), 2);
    // Leaving for frame 3 ends the old mouth, which had reached frame 2; the one found on return
    // starts again at 1.
    face->gotoAndStop(3);
    face->gotoAndStop(1);
    EXPECT_EQ(face->child<MovieClip>("mouth")->currentFrame(), 1);
}

// A class bound to a symbol; its constructor runs the case's body.
class Configured : public MovieClip {
  public:
    Configured(Library& library, const Symbol& symbol, const std::function<void(Configured&)>& body)
        : MovieClip(library, symbol) {
        // Runs once the base class is built, when the name and position from the layout can
        // already be read: x += 5 starts from 40 and gives 45.
        body(*this);
    }
};

TEST(PlacedClass, ReadsItsLayoutInItsConstructorAndWhatItSetsThereStays) {
    Library library = libraryFrom(R"(
symbol Lamp frames=3
end
symbol Room frames=2
clip lamp Lamp x=40 y=8 alpha=0.5 visible=1
end
)");
    std::string nameSeen;
    const struct {
        const char* what;
        std::function<void(Configured&)> constructor;
        std::function<void(const MovieClip&)> check;
    } cases[] = {
        {"visible", [](Configured& c) { c.visible = false; },
         [](const MovieClip& c) { EXPECT_FALSE(c.visible); }},
        {"x, moved from where the layout put it", [](Configured& c) { c.x += 5; },
         [](const MovieClip& c) { EXPECT_DOUBLE_EQ(c.x, 45); }},
        {"alpha", [](Configured& c) { c.alpha = 1; },
         [](const MovieClip& c) { EXPECT_DOUBLE_EQ(c.alpha, 1); }},
        {"stop frame", [](Configured& c) { c.gotoAndStop(3); },
         [](const MovieClip& c) {
             EXPECT_EQ(c.currentFrame(), 3);
             EXPECT_FALSE(c.isPlaying());
         }},
        {"name", [&](Configured& c) { nameSeen = c.name(); },
         [&](const MovieClip&) { EXPECT_EQ(nameSeen, "lamp"); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Binding again replaces the class bound in the round before. The factory refers to c, so
        // it must not be called after its own round.
        library.bindClass("Lamp", [&](Library& l, const Symbol& s) {
            return std::make_shared<Configured>(l, s, c.constructor);
        });
        ManualClock clock;
        Stage stage(clock);
        auto room = library.newClip("Room");
        stage.addChild(room);
        stage.tick();
        // The room has two frames, so this tick loops it back to 1. The layout is not applied to
        // the lamp again, or x would fall from 45 to 40.
        stage.tick();  // the room moves on; the lamp stands unanimated
        const auto* lamp = room->child<MovieClip>("lamp");
        ASSERT_NE(lamp, nullptr);
        c.check(*lamp);
        EXPECT_DOUBLE_EQ(lamp->y, 8);  // the rest of the layout holds
    }
}

TEST(PlacedClass, AClassThatBuildsItsClipFromAnotherSymbolIsRefused) {
    Library library = libraryFrom(R"(
symbol Lamp
end
symbol Shade
end
symbol Room
clip lamp Lamp
end
)");
    library.bindClass(
        "Lamp", [](Library& l, const Symbol&) { return std::make_shared<MovieClip>(l, "Shade"); });
    // The mismatch shows when the room places its lamp, not at bindClass, where the factory has
    // yet to build a clip.
    EXPECT_THROW(library.newClip("Room"), ContentError);
}

// Frames 3 and 6 are stop frames. Each case binds scripts to frames and
// plays the clip from frame 1: after each tick, the frame shown, and at the
// end whether the clip still plays.
TEST(StopFrames, AgainstScriptsThatPlayGoToALabelOrStop) {
    Library library = libraryFrom(R"(
symbol Strip frames=6
label rest 3
label run 4
label halt 6
stop 3 6
end
)");
    using Script = std::function<void(MovieClip&)>;
    const Script play = [](MovieClip& c) { c.play(); };
    const Script stop = [](MovieClip& c) { c.stop(); };
    // Called for the frame the clip stands on, gotoAndPlay sets it playing without running the
    // script again; otherwise the case with playFrom("rest") on frame 3 would never leave it.
    const auto playFrom = [](const char* label) {
        return Script([label](MovieClip& c) { c.gotoAndPlay(label); });
    };
    const auto stopAt = [](const char* label) {
        return Script([label](MovieClip& c) { c.gotoAndStop(label); });
    };
    // The length of shown sets how many ticks a case runs. One tick can pass through more than one
    // frame, and the last is recorded: with playFrom("run") on frame 3, the second tick lands on
    // 3, runs the script and shows 4.
    const struct {
        const char* what;
        std::vector<std::pair<int, Script>> scripts;
        std::vector<int> shown;
        bool playsAtEnd;
    } cases[] = {
        {"no script: holds on the stop frame", {}, {2, 3, 3, 3}, false},
        {"play() on a stop frame plays on", {{3, play}}, {2, 3, 4, 5, 6, 6}, false},
        {"play() on both stop frames loops",
         {{3, play}, {6, play}},
         {2, 3, 4, 5, 6, 1, 2, 3, 4},
         true},
        {"gotoAndPlay(label) on a stop frame", {{3, playFrom("run")}}, {2, 4, 5, 6, 6}, false},
        {"gotoAndPlay(label) into a stop frame stops there",
         {{2, playFrom("halt")}},
         {6, 6},
         false},
        {"gotoAndPlay(label) into a stop frame whose script plays",
         {{2, playFrom("rest")}, {3, play}},
         {3, 4, 5, 6, 6},
         false},
        {"gotoAndPlay(label) of the frame it stands on",
         {{3, playFrom("rest")}},
         {2, 3, 4, 5, 6, 6},
         false},
        {"gotoAndPlay(label) on the last stop frame wraps on",
         {{3, play}, {6, playFrom("run")}},
         {2, 3, 4, 5, 4, 5},
         true},
        {"gotoAndStop(label) on a playing frame", {{2, stopAt("run")}}, {4, 4, 4}, false},
        {"gotoAndStop(label) into a frame whose script plays",
         {{2, stopAt("run")}, {4, play}},
         {4, 5, 6, 6},
         false},
        {"stop() on a playing frame", {{2, stop}}, {2, 2, 2}, false},
        {"stop() on a stop frame", {{3, stop}}, {2, 3, 3}, false},
        {"stop() then play() in one script",
         {{2,
           [](MovieClip& c) {
               c.stop();
               c.play();
           }}},
         {2, 3, 3},
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ManualClock clock;
        Stage stage(clock);
        auto strip = library.newClip("Strip");
        stage.addChild(strip);
        for (const auto& [frame, script] : c.scripts) {
            // Capturing strip by reference avoids a cycle: a shared_ptr copy inside the clip's own
            // script would keep the clip alive for ever. Both strip and script outlive the ticks
            // below.
            strip->addFrameScript(frame, [&strip, &script] { script(*strip); });
        }
        std::vector<int> shown;
        for (std::size_t i = 0; i < c.shown.size(); ++i) {
            stage.tick();
            shown.push_back(strip->currentFrame());
        }
        EXPECT_EQ(shown, c.shown);
        EXPECT_EQ(strip->isPlaying(), c.playsAtEnd);
    }
}

}  // namespace
}  // namespace kelvorn
