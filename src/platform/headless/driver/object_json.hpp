// The driver's JSON view of display objects.
#pragma once

#include <nlohmann/json.hpp>

#include "runtime/display_object.hpp"

namespace kelvorn::headless {

// Position, scale, alpha, visibility, frame, label, text, tint and on-stage bounds.
nlohmann::json objectState(DisplayObject& object);
// The object and all its children, with names, kinds and the main fields.
nlohmann::json objectTree(DisplayObject& object);

}  // namespace kelvorn::headless
