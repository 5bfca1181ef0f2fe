// Touch events: press, move and release of one pointer, in stage coordinates.
#pragma once

namespace kelvorn {

class DisplayObject;
class Stage;

enum class TouchPhase { Down, Move, Up };

// The topmost enabled object under the point. Finding it walks the whole
// display list, so when nothing but the stage's own handlers hears a touch
// (most moves) the stage finds it only if one of them asks; a handler that
// changes the display list before asking sees the list as it is then.
class TouchTarget {
  public:
    TouchTarget(DisplayObject* object = nullptr) : object_(object) {}
    TouchTarget(Stage& stage, double stageX, double stageY)
        : stage_(&stage), stageX_(stageX), stageY_(stageY) {}
    operator DisplayObject*() const;
    DisplayObject* operator->() const { return *this; }

  private:
    mutable DisplayObject* object_ = nullptr;
    mutable Stage* stage_ = nullptr;  // while the target is still to be found
    double stageX_ = 0;
    double stageY_ = 0;
};

struct TouchEvent {
    TouchPhase phase = TouchPhase::Down;
    int pointerId = 0;
    double stageX = 0;
    double stageY = 0;
    TouchTarget target;                      // the topmost enabled object under the point
    DisplayObject* currentTarget = nullptr;  // the object whose handler runs now
    mutable bool propagationStopped = false;

    void stopPropagation() const { propagationStopped = true; }
};

}  // namespace kelvorn
