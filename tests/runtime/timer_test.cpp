/*
 * Checks when timers fire, with a clock set by hand. Timers are registered with the stage's
 * timers() and fire from within stage.tick(), which goes by the clock, so a test sets clock.ms
 * first and ticks after.
 */
#include "runtime/timer.hpp"

#include <gtest/gtest.h>

#include <vector>

#include "runtime/stage.hpp"
#include "test_support.hpp"

namespace kelvorn {
namespace {

struct TimerFixture : ::testing::Test {
    testing::ManualClock clock;
    Stage stage{clock};

    // Runs `frames` ticks of 1/24 s.
    void run(int frames) {
        for (int i = 0; i < frames; ++i) {
            clock.ms += 1000.0 / 24;
            stage.tick();
        }
    }
};

TEST_F(TimerFixture, RepeatingTimerFiresOncePerPeriodAndCompletes) {
    Timer timer(stage.timers(), 1000, 3);
    std::vector<double> firedAt;
    int completed = 0;
    timer.onTimer().attach(HandlerKey::of(&firedAt), [&] { firedAt.push_back(clock.ms); });
    timer.onComplete().attach(HandlerKey::of(&completed), [&] { ++completed; });
    timer.start();
    run(24 * 5);
    ASSERT_EQ(firedAt.size(), 3u);
    // Timers fire on ticks, so a firing may come up to one frame of 1/24 s after its due time.
    EXPECT_NEAR(firedAt[0], 1000, 1000.0 / 24);
    EXPECT_NEAR(firedAt[2], 3000, 1000.0 / 24);
    EXPECT_EQ(completed, 1);
    EXPECT_FALSE(timer.running());
}

TEST_F(TimerFixture, OneShotHandlerMayRestartItsTimerAndDueTimersFireEarliestFirst) {
    Timer slow(stage.timers(), 500, 1);
    Timer fast(stage.timers(), 100, 1);
    std::vector<char> order;
    slow.onTimer().attach(HandlerKey::of(&slow), [&] { order.push_back('s'); });
    fast.onTimer().attach(HandlerKey::of(&fast), [&] {
        order.push_back('f');
        if (fast.currentCount() < 2) {
            fast.reset();
            fast.start();
        }
    });
    slow.start();
    fast.start();
    clock.ms = 600;  // both are due in one tick
    stage.tick();
    // fast was started last but was due first, at 100 ms against 500. Its restart at 600 is due at
    // 700, so it fires in the next tick, not again in this one.
    EXPECT_EQ(order, (std::vector<char>{'f', 's'}));
    clock.ms = 800;
    stage.tick();
    EXPECT_EQ(order, (std::vector<char>{'f', 's', 'f'}));
}

TEST_F(TimerFixture, LateRepeatingTimerDoesNotBurstAndStoppedTimerStaysQuiet) {
    Timer timer(stage.timers(), 100);
    int fired = 0;
    timer.onTimer().attach(HandlerKey::of(&fired), [&] { ++fired; });
    timer.start();
    clock.ms = 1000;  // ten periods late
    stage.tick();
    // A second tick at the same time shows that missed periods are dropped, not made up one per
    // tick.
    stage.tick();
    EXPECT_EQ(fired, 1);
    timer.stop();
    run(48);
    EXPECT_EQ(fired, 1);
}

TEST_F(TimerFixture, ATimerDestroyedByAnotherTimersHandlerDoesNotFire) {
    auto victim = std::make_unique<Timer>(stage.timers(), 100, 1);
    Timer killer(stage.timers(), 50, 1);
    int victimFired = 0;
    victim->onTimer().attach(HandlerKey::of(&victimFired), [&] { ++victimFired; });
    // Due at 50 ms against 100, killer fires first and destroys victim while victim is overdue in
    // the same tick.
    killer.onTimer().attach(HandlerKey::of(&killer), [&] { victim.reset(); });
    victim->start();
    killer.start();
    clock.ms = 200;
    stage.tick();
    EXPECT_EQ(victimFired, 0);
}

}  // namespace
}  // namespace kelvorn
