// The base of everything on the display list.
//
// Position, scale, rotation, alpha, visibility, tint and touch switches are
// plain fields: game code sets them directly, as a designer would on a stage.
// Objects live in shared_ptrs held by their parent container.
#pragma once

#include <cstddef>
#include <memory>
#include <string>

#include "runtime/color_tint.hpp"
#include "runtime/geometry.hpp"
#include "runtime/handler_list.hpp"
#include "runtime/touch_event.hpp"

namespace kelvorn {

class Container;
class MovieClip;
class Painter;
class Stage;

class DisplayObject : public std::enable_shared_from_this<DisplayObject> {
  public:
    DisplayObject() {
        ++live_;
        touchDown_.countLiveIn(&listeners_[0]);
        touchMove_.countLiveIn(&listeners_[1]);
        touchUp_.countLiveIn(&listeners_[2]);
    }
    DisplayObject(const DisplayObject&) = delete;
    DisplayObject& operator=(const DisplayObject&) = delete;
    virtual ~DisplayObject() { --live_; }

    // Display objects in existence, on a display list or not: the soak's
    // check that scenes and popups give back every object they made.
    static std::size_t liveCount() { return live_; }
    // Touch handlers of that phase on display objects other than the stage.
    static std::size_t touchListeners(TouchPhase phase) {
        return listeners_[static_cast<std::size_t>(phase)];
    }

    double x = 0;
    double y = 0;
    double scaleX = 1;
    double scaleY = 1;
    double rotation = 0;  // degrees, clockwise
    double alpha = 1;
    bool visible = true;
    bool mouseEnabled = true;
    ColorTint tint;

    const std::string& name() const { return name_; }
    void setName(std::string name) { name_ = std::move(name); }

    Container* parent() const { return parent_; }
    // The stage this object is shown on, or null when it is not on one.
    Stage* stage();
    // The object's type for diagnostics and the driver ("art", "clip", ...).
    virtual const char* kind() const { return "object"; }
    // For error messages: the kind, the name and what it was made from.
    virtual std::string describe() const { return std::string(kind()) + " \"" + name() + "\""; }
    // Cheap type checks for the per-frame walks, which must not use dynamic_cast.
    virtual Container* asContainer() { return nullptr; }
    virtual const Container* asContainer() const { return nullptr; }
    virtual MovieClip* asMovieClip() { return nullptr; }

    Matrix localMatrix() const { return Matrix::fromTransform(x, y, scaleX, scaleY, rotation); }
    // Local to stage coordinates, through every ancestor.
    Matrix concatenatedMatrix() const;
    Point localToGlobal(Point local) const { return concatenatedMatrix().apply(local); }
    Point globalToLocal(Point global) const {
        return concatenatedMatrix().inverted().apply(global);
    }
    // Whether this and every ancestor are visible.
    bool shownOnScreen() const;

    // Bounds in local coordinates, children included.
    virtual Rect localBounds() const { return contentBounds(); }
    // Bounds on the stage (axis-aligned box of the transformed local bounds).
    Rect stageBounds() const { return concatenatedMatrix().mapRect(localBounds()); }
    bool hitTestObject(const DisplayObject& other) const {
        return stageBounds().intersects(other.stageBounds());
    }
    // Whether the stage point falls inside the drawn shape (shapeFlag) or the
    // bounds. Alpha and visibility are ignored, so invisible touch areas hit.
    bool hitTestPoint(double stageX, double stageY, bool shapeFlag = false) const;

    HandlerList<const TouchEvent&>& onTouchDown() { return touchDown_; }
    HandlerList<const TouchEvent&>& onTouchMove() { return touchMove_; }
    HandlerList<const TouchEvent&>& onTouchUp() { return touchUp_; }
    HandlerList<const TouchEvent&>& touchHandlers(TouchPhase phase);

    // Drawing and hit testing of the object's own content, in local coordinates.
    virtual Rect contentBounds() const { return {}; }
    virtual bool contentHits(Point local) const { return contentBounds().contains(local); }
    virtual void paintContent(Painter&, const Matrix& toScreen, double alpha,
                              const ColorTint& tint) const;

  protected:
    // Subclasses with children answer for them too.
    virtual bool shapeHits(Point local) const { return contentHits(local); }

  private:
    friend class Container;
    friend class Stage;
    // One thread runs the core, so plain counts will do.
    static inline std::size_t live_ = 0;
    static inline std::size_t listeners_[3] = {0, 0, 0};
    std::string name_;
    Container* parent_ = nullptr;
    HandlerList<const TouchEvent&> touchDown_;
    HandlerList<const TouchEvent&> touchMove_;
    HandlerList<const TouchEvent&> touchUp_;
};

using DisplayObjectPtr = std::shared_ptr<DisplayObject>;

}  // namespace kelvorn
