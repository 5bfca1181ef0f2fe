// Web widgets on WebKitGTK. They never open new windows or run downloads,
// share one web process and one ephemeral network session (nothing lands in
// a shared WebKit cache), and report a link the page follows as a question.
#pragma once

#include <memory>

#include "platform/desktop/web_widget.hpp"

namespace kelvorn::desktop {

std::unique_ptr<WebWidgetMaker> newWebKitWidgetMaker();

}  // namespace kelvorn::desktop
