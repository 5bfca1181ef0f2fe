// Loads the WebKit module installed with the game, once the window's first
// frame is drawn.
#pragma once

#include <memory>

#include "platform/desktop/web_widget.hpp"

namespace kelvorn::desktop {

// Null, with the reason in the debug log, when the module is missing or does
// not load: the game then plays without its web views.
std::unique_ptr<WebWidgetMaker> loadWebKitModule();

}  // namespace kelvorn::desktop
