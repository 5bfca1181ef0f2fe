// Touch events: press, move and release of one pointer, in stage coordinates.
#pragma once

namespace kelvorn {

class DisplayObject;

enum class TouchPhase { Down, Move, Up };

struct TouchEvent {
    TouchPhase phase = TouchPhase::Down;
    int pointerId = 0;
    double stageX = 0;
    double stageY = 0;
    DisplayObject* target = nullptr;         // the topmost enabled object under the point
    DisplayObject* currentTarget = nullptr;  // the object whose handler runs now
    mutable bool propagationStopped = false;

    void stopPropagation() const { propagationStopped = true; }
};

}  // namespace kelvorn
