// A display object with children, drawn in stacking order (index 0 at the back).
#pragma once

#include <memory>
#include <stdexcept>
#include <string_view>
#include <vector>

#include "runtime/display_object.hpp"

namespace kelvorn {

// Content that lacks what the code relies on, e.g. a named child.
class ContentError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

class Container : public DisplayObject {
  public:
    Container() { children_.reserve(8); }
    ~Container() override;

    // When false, the container itself takes the touches meant for its children.
    bool mouseChildren = true;

    const char* kind() const override { return "container"; }
    Container* asContainer() override { return this; }
    const Container* asContainer() const override { return this; }

    std::size_t numChildren() const { return children_.size(); }
    const std::vector<DisplayObjectPtr>& children() const { return children_; }
    DisplayObject* childAt(std::size_t index) const;
    // The topmost child of that name, or null.
    DisplayObject* childByName(std::string_view name) const;
    // Dot-separated names from this container, e.g. "menu.titleBtn".
    DisplayObject* findByPath(std::string_view path) const;
    template <class T>
    T* child(std::string_view name) const {
        return dynamic_cast<T*>(childByName(name));
    }
    // The child of that name and type; throws ContentError naming the
    // container and the child when the content lacks it.
    template <class T = DisplayObject>
    T& require(std::string_view name) const {
        T* found = child<T>(name);
        if (found == nullptr) missingChild(name);
        return *found;
    }
    bool contains(const DisplayObject& object) const;
    int indexOf(const DisplayObject& child) const;

    // Adding a child that has a parent moves it here.
    DisplayObject& addChild(DisplayObjectPtr child);
    DisplayObject& addChildAt(DisplayObjectPtr child, std::size_t index);
    // Returns the removed child (null if it was not a child), keeping it alive.
    DisplayObjectPtr removeChild(DisplayObject& child);
    DisplayObjectPtr removeChildAt(std::size_t index);
    void removeChildren();
    void setChildIndex(DisplayObject& child, std::size_t index);
    void bringToTop(DisplayObject& child) { setChildIndex(child, children_.size() - 1); }

    Rect localBounds() const override;

  protected:
    bool shapeHits(Point local) const override;

  private:
    [[noreturn]] void missingChild(std::string_view name) const;
    std::vector<DisplayObjectPtr> children_;
};

}  // namespace kelvorn
