// A steady-state frame allocates nothing: every operator new is counted.
#include <gtest/gtest.h>

#include "allocation_counter.hpp"
#include "runtime/compositor.hpp"
#include "runtime/stage.hpp"
#include "test_support.hpp"

namespace kelvorn {
namespace {

// The spot, the inner clip and the caption are shown on part of the loop only, so playing it makes
// content come and go, which a still picture would not exercise.
const char* kSymbols = R"(
symbol Wheel frames=12
label turn 2
art rim circle.svg x=0
key rim 12 rotation=330
art spot square.svg#spot frames=4-9
clip inner Blink frames=1-6
text caption frames=7-12 text="まわる"
end

symbol Blink frames=3
art dot square.svg#spot frames=2
end
)";

TEST(SteadyState, AFrameOfPlayingClipsHandlersTimersTouchAndDrawingAllocatesNothing) {
    testing::ManualClock clock;
    Library library = testing::libraryFrom(kSymbols);
    Stage stage(clock);
    int scripts = 0, handled = 0, timed = 0, touched = 0;
    for (int i = 0; i < 20; ++i) {
        auto wheel = library.newClip("Wheel");
        wheel->x = (i % 5) * 120.0;
        wheel->y = (i / 5) * 200.0;
        wheel->addFrameScript(12, [&scripts] { ++scripts; });
        stage.addChild(wheel);
    }
    stage.onEnterFrame().attach(HandlerKey::of(&handled), [&handled] { ++handled; });
    stage.onTouchMove().attach(HandlerKey::of(&touched),
                               [&touched](const TouchEvent&) { ++touched; });
    Timer timer(stage.timers(), 100);
    timer.onTimer().attach(HandlerKey::of(&timed), [&timed] { ++timed; });
    timer.start();
    Compositor compositor(320, 480);
    // Two whole loops warm every cache (instances, rasters, text layouts).
    for (int i = 0; i < 24; ++i) {
        clock.ms += 1000.0 / 24;
        stage.runFrame(&compositor);
        stage.touch(TouchPhase::Move, 0, 50, 50);
    }
    // Code that may allocate must stay out of the stretch from here to the second reading of the
    // counter, or it would be counted as the frame's own.
    const long before = kelvorn::testing::allocationCount();
    for (int i = 0; i < 48; ++i) {
        clock.ms += 1000.0 / 24;
        stage.runFrame(&compositor);
        stage.touch(TouchPhase::Move, 0, 50, 50);
    }
    EXPECT_EQ(kelvorn::testing::allocationCount() - before, 0);
    // The warm-up counts too: 24 + 48 = 72 frames are 6 loops of 12, and each of the 20 wheels
    // runs its script once a loop.
    EXPECT_EQ(scripts, 20 * 6);
    EXPECT_EQ(handled, 72);
    EXPECT_EQ(touched, 72);
    // 72 frames at 24 a second last 3000 ms, about 30 ticks of a 100 ms timer, so the bound leaves
    // room for rounding.
    EXPECT_GT(timed, 20);
}

}  // namespace
}  // namespace kelvorn
