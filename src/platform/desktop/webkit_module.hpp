// Loads the WebKit module installed with the game, once the window's first
// frame is drawn.
#pragma once

#include <glib.h>

#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "platform/desktop/web_widget.hpp"

namespace kelvorn::desktop {

// The module is read on a thread of its own: loading WebKit and the libraries
// it brings takes a tenth of a second or more, which the main loop would
// spend with the window's frames waiting.
class WebKitModuleLoader {
  public:
    using Ready = std::function<void(std::unique_ptr<WebWidgetMaker>)>;

    WebKitModuleLoader() = default;
    // Waits for the thread; a maker not yet handed over is never made.
    ~WebKitModuleLoader();
    WebKitModuleLoader(const WebKitModuleLoader&) = delete;
    WebKitModuleLoader& operator=(const WebKitModuleLoader&) = delete;

    // `ready` runs on the main loop with the module's maker, or with null
    // (the reason in the debug log) when the module is missing or does not
    // load: the game then plays without its web views. Once only.
    void start(Ready ready);

  private:
    static gboolean deliver(gpointer self);

    Ready ready_;
    std::thread thread_;
    // Written by the thread before it schedules deliver(); read after.
    NewWebWidgetMaker entry_ = nullptr;
    std::string error_;
    guint delivery_ = 0;
    bool delivered_ = false;
};

}  // namespace kelvorn::desktop
