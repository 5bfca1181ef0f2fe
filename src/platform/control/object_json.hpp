// The JSON view of display objects that the driver and the desktop's --control answer with.
#pragma once

#include <nlohmann/json.hpp>

#include "runtime/display_object.hpp"

namespace kelvorn::control {

// Position, scale, alpha, visibility, frame, label, text, tint and on-stage bounds.
nlohmann::json objectState(DisplayObject& object);
// The object and all its children, with names, kinds and the main fields.
nlohmann::json objectTree(DisplayObject& object);

}  // namespace kelvorn::control
