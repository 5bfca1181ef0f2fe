// The WebKit module's entry point, which the window finds with dlsym.
#include "platform/desktop/webkit/webkit_widgets.hpp"

extern "C" __attribute__((visibility("default"))) kelvorn::desktop::WebWidgetMaker*
kelvorn_new_web_widget_maker() {
    return kelvorn::desktop::newWebKitWidgetMaker().release();
}
