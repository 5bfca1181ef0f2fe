/*
 * Drives one tick of the display list and routes touches through it. tick() collects in `entered_`
 * the clips whose frame scripts are due, lets the enter-frame handlers run, and only then runs the
 * scripts. touch() finds the object under a point, records its chain of parents in `bubble_` and
 * dispatches along that chain, ending with the stage. Both vectors are members so that their
 * capacity carries over from one call to the next.
 */
#include "runtime/stage.hpp"

#include "runtime/compositor.hpp"

namespace kelvorn {

bool Stage::shapeUnder(DisplayObject& object, Point local) {
    return object.shapeHits(local);
}

Stage::Stage(const platform::Clock& clock) : clock_(clock), timers_(clock) {
    entered_.reserve(256);
    bubble_.reserve(32);
    // The stage's own handlers always run; only the others decide whether
    // a touch needs its target found.
    for (const TouchPhase phase : {TouchPhase::Down, TouchPhase::Move, TouchPhase::Up})
        touchHandlers(phase).countLiveIn(nullptr);
}

void Stage::tick() {
    ++tick_;
    timers_.fireDue(tick_);
    advanceClips(*this);
    enterFrame_.dispatch();
    // The owning pointers keep a clip alive even if a handler has taken it off the stage. Each is
    // released right after its turn, while the vector keeps its size until the loop is over.
    for (MovieClipPtr& clip : entered_) {
        if (clip->scriptPending() && clip->stage() == this) clip->runPendingScripts();
        clip.reset();
    }
    entered_.clear();
}

void Stage::runFrame(Compositor* compositor) {
    tick();
    if (compositor != nullptr) compositor->render(*this);
}

// Walks the tree depth first and queues a clip before descending into it, which gives the
// parents-first order of the scripts. A clip just placed is not advanced, but it is still queued
// if its first frame has a script pending.
void Stage::advanceClips(Container& container) {
    for (std::size_t i = 0; i < container.numChildren(); ++i) {
        const DisplayObjectPtr& child = container.children()[i];
        if (MovieClip* clip = child->asMovieClip()) {
            const bool justPlaced = clip->takeJustPlaced();
            if (justPlaced ? clip->scriptPending() : clip->advance()) {
                // Shares ownership with `child` without allocating.
                entered_.push_back(MovieClipPtr(child, clip));
            }
        }
        if (Container* inner = child->asContainer()) advanceClips(*inner);
    }
}

DisplayObject* Stage::touchTarget(Point stagePoint) {
    DisplayObject* found = findTarget(*this, stagePoint, localMatrix());
    return found != nullptr ? found : this;
}

// Searches from the last child to the first, since later children lie on top, and returns the
// first hit. `toStage` is the container's own matrix to the stage, extended by one child matrix
// per level. A disabled child does not block the touch: the search goes on to what lies behind it.
DisplayObject* Stage::findTarget(Container& container, Point stagePoint, const Matrix& toStage) {
    const auto& children = container.children();
    for (std::size_t i = children.size(); i-- > 0;) {
        DisplayObject& child = *children[i];
        if (!child.visible) continue;
        Container* inner = child.asContainer();
        // A picture that takes no touches needs no transform worked out.
        if (inner == nullptr && !child.mouseEnabled) continue;
        const Matrix m = toStage * child.localMatrix();
        // A child scaled to nothing in some direction has no inverse matrix, so no local point
        // could be worked out for it.
        if (m.determinant() == 0) continue;
        // With a child moved to (100, 50) and scaled by 2, stage point (120, 70) becomes local
        // (10, 10).
        const Point local = m.inverted().apply(stagePoint);
        if (inner != nullptr) {
            if (inner->mouseChildren) {
                if (DisplayObject* t = findTarget(*inner, stagePoint, m)) return t;
                // A container whose only hit children are disabled takes the touch itself.
                if (inner->mouseEnabled && shapeUnder(*inner, local)) return inner;
            } else if (inner->mouseEnabled && shapeUnder(*inner, local)) {
                return inner;
            }
        } else if (child.mouseEnabled && child.contentHits(local)) {
            return &child;
        }
    }
    return nullptr;
}

// The first read runs the search and clears `stage_`; later reads return the stored object. A
// deferred target therefore reflects the display list at the first read, not at the moment of the
// touch.
TouchTarget::operator DisplayObject*() const {
    if (stage_ != nullptr) {
        object_ = stage_->touchTarget({stageX_, stageY_});
        stage_ = nullptr;
    }
    return object_;
}

void Stage::touch(TouchPhase phase, int pointerId, double stageX, double stageY) {
    // With no object listening, the touch goes to the stage's handlers alone.
    const bool objectsListen = DisplayObject::touchListeners(phase) > 0;
    const TouchTarget target = objectsListen ? TouchTarget(touchTarget({stageX, stageY}))
                                             : TouchTarget(*this, stageX, stageY);
    // Handlers may remove objects from the list; keep the chain alive.
    DisplayObject* const first = objectsListen ? static_cast<DisplayObject*>(target) : nullptr;
    // The whole chain is fixed before the first handler runs, so a handler that moves an object to
    // another parent does not change who hears this touch. The stage is left out here and gets its
    // turn last.
    for (DisplayObject* o = first; o != nullptr && o != this; o = o->parent()) {
        bubble_.emplace_back(o, o->weak_from_this().lock());
    }
    TouchEvent event{phase, pointerId, stageX, stageY, target, nullptr, false};
    for (const auto& [o, keepAlive] : bubble_) {
        event.currentTarget = o;
        o->touchHandlers(phase).dispatch(event);
        if (event.propagationStopped) break;
    }
    // A handler on an object that stops propagation keeps the touch from the stage's handlers too.
    if (!event.propagationStopped) {
        event.currentTarget = this;
        touchHandlers(phase).dispatch(event);
    }
    bubble_.clear();
}

}  // namespace kelvorn
