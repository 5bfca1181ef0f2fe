// The JSON view of the headless web views that `get` and `tree` answer with.
#pragma once

#include <nlohmann/json.hpp>

#include "platform/headless/headless_web_views.hpp"
#include "runtime/geometry.hpp"

namespace kelvorn::headless {

// Number, name, rectangle, address, title, attached, shown (attached and
// within `visible`, the part of the design area the screen shows), loading
// and the number of links.
nlohmann::json webViewJson(const HeadlessWebView& view, const Rect& visible);
nlohmann::json webViewsJson(const HeadlessWebViews& views, const Rect& visible);

}  // namespace kelvorn::headless
