// Dot paths of display objects: child names from the root, "#i" for the
// i-th child (0 at the bottom), for objects without a name.
#pragma once

#include <string>
#include <string_view>

#include "runtime/display_object.hpp"

namespace kelvorn::control {

// The object at `path` below `root`, or null when none is there. A path
// with an empty part or an index that is not a whole number is a
// BadArgument.
DisplayObject* findObject(DisplayObject& root, std::string_view path);

// The path of `object` from the stage.
std::string objectPath(const DisplayObject& object);

}  // namespace kelvorn::control
