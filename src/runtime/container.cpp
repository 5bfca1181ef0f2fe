/*
 * Keeps an ordered list of children and, in step with it, each child's parent_ link. Adding,
 * moving and removing go through addChildAt(), setChildIndex() and removeChildAt(), so the list
 * and the links change together. Bounds and hit tests recurse through the children, converting
 * between their coordinates and the container's.
 */
#include "runtime/container.hpp"

#include <algorithm>

namespace kelvorn {

Container::~Container() {
    // A child that outlives this container must not keep a pointer to it.
    for (const DisplayObjectPtr& c : children_) c->parent_ = nullptr;
}

DisplayObject* Container::childAt(std::size_t index) const {
    return index < children_.size() ? children_[index].get() : nullptr;
}

DisplayObject* Container::childByName(std::string_view name) const {
    for (auto it = children_.rbegin(); it != children_.rend(); ++it) {
        if ((*it)->name() == name) return it->get();
    }
    return nullptr;
}

void Container::missingChild(std::string_view name) const {
    std::string owner = describe();
    throw ContentError(owner + " has no child \"" + std::string(name) + "\" of the expected kind");
}

// Resolves one name per turn: "menu.titleBtn" finds "menu", drops five characters, then looks for
// "titleBtn" inside it. Where siblings share a name only the topmost is followed, and a middle
// name without children of its own gives null.
DisplayObject* Container::findByPath(std::string_view path) const {
    const Container* at = this;
    while (true) {
        const std::size_t dot = path.find('.');
        DisplayObject* found = at->childByName(path.substr(0, dot));
        if (found == nullptr || dot == std::string_view::npos) return found;
        at = static_cast<const DisplayObject*>(found)->asContainer();
        if (at == nullptr) return nullptr;
        path.remove_prefix(dot + 1);
    }
}

bool Container::contains(const DisplayObject& object) const {
    for (const DisplayObject* o = &object; o != nullptr; o = o->parent()) {
        if (o == this) return true;
    }
    return false;
}

int Container::indexOf(const DisplayObject& child) const {
    for (std::size_t i = 0; i < children_.size(); ++i) {
        if (children_[i].get() == &child) return static_cast<int>(i);
    }
    return -1;
}

DisplayObject& Container::addChild(DisplayObjectPtr child) {
    return addChildAt(std::move(child), children_.size());
}

DisplayObject& Container::addChildAt(DisplayObjectPtr child, std::size_t index) {
    // Taken before the pointer is moved into the list; the child must not be null.
    DisplayObject& ref = *child;
    if (Container* old = child->parent_) {
        if (old == this && indexOf(ref) >= 0) {
            // A child already here is only reordered. With three children, addChild() on the first
            // asks for index 3, which is clamped to 2, the top.
            setChildIndex(ref, std::min(index, children_.size() - 1));
            return ref;
        }
        old->removeChild(ref);
    }
    // Set after the removal above, which resets parent_ to null.
    child->parent_ = this;
    children_.insert(children_.begin() + static_cast<long>(std::min(index, children_.size())),
                     std::move(child));
    return ref;
}

DisplayObjectPtr Container::removeChild(DisplayObject& child) {
    const int index = indexOf(child);
    return index < 0 ? nullptr : removeChildAt(static_cast<std::size_t>(index));
}

DisplayObjectPtr Container::removeChildAt(std::size_t index) {
    if (index >= children_.size()) return nullptr;
    // Moved out before the erase, so the caller receives the object rather than an emptied slot.
    DisplayObjectPtr removed = std::move(children_[index]);
    children_.erase(children_.begin() + static_cast<long>(index));
    removed->parent_ = nullptr;
    return removed;
}

void Container::removeChildren() {
    while (!children_.empty()) removeChildAt(children_.size() - 1);
}

void Container::setChildIndex(DisplayObject& child, std::size_t index) {
    const int from = indexOf(child);
    if (from < 0) return;
    // The child was found, so the list is not empty and the subtraction cannot wrap.
    index = std::min(index, children_.size() - 1);
    const auto src = children_.begin() + from;
    const auto dst = children_.begin() + static_cast<long>(index);
    if (src < dst) {
        // Shifts the children in between by one and keeps their order: in A B C D, moving A to
        // index 2 gives B C A D, and the other branch moves D to index 1 as A D B C.
        std::rotate(src, src + 1, dst + 1);
    } else if (dst < src) {
        std::rotate(dst, src, src + 1);
    }
}

Rect Container::localBounds() const {
    Rect r = contentBounds();
    for (const DisplayObjectPtr& c : children_)
        r = r.united(c->localMatrix().mapRect(c->localBounds()));
    return r;
}

bool Container::shapeHits(Point local) const {
    if (contentHits(local)) return true;
    for (const DisplayObjectPtr& c : children_) {
        const Matrix m = c->localMatrix();
        // A child scaled to nothing has no inverse matrix, so it is skipped before the point is
        // converted into its coordinates.
        if (m.determinant() != 0 && c->shapeHits(m.inverted().apply(local))) return true;
    }
    return false;
}

}  // namespace kelvorn
