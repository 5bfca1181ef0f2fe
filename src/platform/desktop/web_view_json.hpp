// The desktop's web views as `get webViews` on the control channel answers:
// each view's rectangle in design units, whether it is attached, where the
// window laid it out (logical pixels of the game's area), its address and title.
#pragma once

#include <nlohmann/json.hpp>
#include <vector>

#include "platform/desktop/webkit_views.hpp"

namespace kelvorn::desktop {

nlohmann::json webViewsJson(const std::vector<WebKitViewState>& views);

}  // namespace kelvorn::desktop
