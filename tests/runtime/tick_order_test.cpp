// The order of work in one tick, as stage.hpp states it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/compositor.hpp"
#include "runtime/painter.hpp"
#include "runtime/stage.hpp"
#include "test_support.hpp"

namespace kelvorn {
namespace {

// Paints nothing and logs the moment it is asked to paint. The log is held by reference and must
// outlive the object.
class DrawRecorder : public DisplayObject {
  public:
    explicit DrawRecorder(std::vector<std::string>& log) : log_(log) {}
    void paintContent(Painter&, const Matrix&, double, const ColorTint&) const override {
        log_.push_back("draw");
    }

  private:
    std::vector<std::string>& log_;
};

const char* kSymbols = R"(
symbol Spin frames=4
end
)";

TEST(TickOrder, TimersThenAdvanceThenHandlersThenScriptsThenDraw) {
    testing::ManualClock clock;
    Library library = testing::libraryFrom(kSymbols);
    Stage stage(clock);
    std::vector<std::string> log;
    auto a = library.newClip("Spin");
    auto b = library.newClip("Spin");
    stage.addChild(a);
    stage.addChild(b);
    stage.addChild(std::make_shared<DrawRecorder>(log));
    a->addFrameScript(2, [&] { log.push_back("script a@" + std::to_string(a->currentFrame())); });
    b->addFrameScript(2, [&] { log.push_back("script b@" + std::to_string(b->currentFrame())); });
    b->addFrameScript(4, [&] { log.push_back("script b@4"); });
    Timer timer(stage.timers(), 10, 1);
    timer.onTimer().attach(HandlerKey::of(&timer),
                           [&] { log.push_back("timer a@" + std::to_string(a->currentFrame())); });
    // Both clips already stand on frame 2 here, so the advance is finished for both before the
    // first handler runs.
    stage.onEnterFrame().attach(HandlerKey::of(&log), [&] {
        log.push_back("handler a@" + std::to_string(a->currentFrame()) + " b@" +
                      std::to_string(b->currentFrame()));
    });
    int handlerTwo = 0;
    stage.onEnterFrame().attach(HandlerKey::of(&handlerTwo), [&] {
        log.push_back("handler two");
        // The jump runs b's frame-4 script at once, inside the handler, which puts it ahead of a's
        // frame-2 script in the log.
        b->gotoAndStop(4);  // moves b: its frame-2 script must not run afterwards
    });
    // Started at 0 ms and due at 10, so the timer is overdue when the frame runs at 20.
    timer.start();
    clock.ms = 20;
    Compositor compositor(64, 96);
    stage.runFrame(&compositor);
    EXPECT_EQ(log, (std::vector<std::string>{"timer a@1", "handler a@2 b@2", "handler two",
                                             "script b@4", "script a@2", "draw"}));
}

TEST(TickOrder, AClipTakenOffTheStageByAHandlerSkipsItsScript) {
    testing::ManualClock clock;
    Library library = testing::libraryFrom(kSymbols);
    Stage stage(clock);
    auto a = library.newClip("Spin");
    stage.addChild(a);
    int ran = 0;
    a->addFrameScript(2, [&] { ++ran; });
    // The removal falls between the advance to frame 2 and the scripts. The test still holds a, so
    // the script is skipped because the clip is off the stage, not because it is gone.
    stage.onEnterFrame().attach(HandlerKey::of(&ran), [&] { stage.removeChild(*a); });
    stage.tick();
    EXPECT_EQ(ran, 0);
}

}  // namespace
}  // namespace kelvorn
