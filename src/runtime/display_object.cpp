/*
 * Answers where an object sits, whether it shows and what a stage point hits by walking up the
 * parent links on each call, so nothing cached goes stale when a field or parent changes.
 */
#include "runtime/display_object.hpp"

#include "runtime/container.hpp"
#include "runtime/stage.hpp"

namespace kelvorn {

Stage* DisplayObject::stage() {
    DisplayObject* top = this;
    while (top->parent_ != nullptr) top = top->parent_;
    return dynamic_cast<Stage*>(top);
}

Matrix DisplayObject::concatenatedMatrix() const {
    Matrix m = localMatrix();
    // Each ancestor multiplies on the left, so the object's own transform applies first and the
    // topmost last.
    for (const Container* p = parent_; p != nullptr; p = p->parent_) m = p->localMatrix() * m;
    return m;
}

bool DisplayObject::shownOnScreen() const {
    for (const DisplayObject* o = this; o != nullptr; o = o->parent_) {
        if (!o->visible) return false;
    }
    return true;
}

bool DisplayObject::hitTestPoint(double stageX, double stageY, bool shapeFlag) const {
    if (!shapeFlag) return stageBounds().contains({stageX, stageY});
    const Matrix m = concatenatedMatrix();
    // A zero scale leaves no inverse; inverted() would then send every point to the origin, which
    // could count as a hit.
    if (m.determinant() == 0) return false;
    return shapeHits(m.inverted().apply({stageX, stageY}));
}

HandlerList<const TouchEvent&>& DisplayObject::touchHandlers(TouchPhase phase) {
    switch (phase) {
        case TouchPhase::Down:
            return touchDown_;
        case TouchPhase::Move:
            return touchMove_;
        case TouchPhase::Up:
            break;
    }
    return touchUp_;
}

void DisplayObject::paintContent(Painter&, const Matrix&, double, const ColorTint&) const {}

}  // namespace kelvorn
