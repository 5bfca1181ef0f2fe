// The stage: the root of the display list, and the one place that states the
// order of work in a tick.
//
// One tick (one display frame), in this order:
//   0. timers whose time has come fire, earliest deadline first;
//   1. every playing clip on the stage advances one frame (parents before
//      children, back to front); clips the timeline has just placed show
//      frame 1 and do not advance;
//   2. frame-notice handlers run in the order attached;
//   3. the scripts of the frames entered in step 1 run, in step 1's order.
//      Each clip is checked again just before its script: if a handler or an
//      earlier script has moved it (which already ran the new frame's script)
//      or taken it off the stage, its step-1 script does not run;
//   4. the host draws the frame (runFrame does 0-4).
// Touch, sound, web and lifecycle notices arrive between ticks. Nothing in a
// steady-state tick allocates.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "runtime/container.hpp"
#include "runtime/handler_list.hpp"
#include "runtime/movie_clip.hpp"
#include "runtime/platform/clock.hpp"
#include "runtime/timer.hpp"

namespace kelvorn {

class Compositor;

class Stage : public Container {
  public:
    static constexpr double kDesignWidth = 640;
    static constexpr double kDesignHeight = 960;

    explicit Stage(const platform::Clock& clock);
    const char* kind() const override { return "stage"; }

    const platform::Clock& clock() const { return clock_; }
    TimerScheduler& timers() { return timers_; }
    HandlerList<>& onEnterFrame() { return enterFrame_; }
    std::uint64_t tickCount() const { return tick_; }

    void tick();
    void runFrame(Compositor* compositor);

    // A touch at a stage point goes to the topmost visible, enabled object
    // whose drawn shape is under it, then bubbles to each parent and the stage.
    void touch(TouchPhase phase, int pointerId, double stageX, double stageY);
    // The object a touch at the point would go to (the stage if none).
    DisplayObject* touchTarget(Point stagePoint);

    unsigned backgroundColor = 0x000000;

  private:
    void advanceClips(Container& container);
    DisplayObject* findTarget(Container& container, Point stagePoint, const Matrix& toStage);
    static bool shapeUnder(DisplayObject& object, Point local);

    const platform::Clock& clock_;
    TimerScheduler timers_;
    HandlerList<> enterFrame_;
    std::uint64_t tick_ = 0;
    std::vector<MovieClipPtr> entered_;
    std::vector<std::pair<DisplayObject*, DisplayObjectPtr>> bubble_;
};

}  // namespace kelvorn
