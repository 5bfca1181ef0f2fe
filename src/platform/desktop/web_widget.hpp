// A page's widget as the window's web views use it, made by the WebKit
// module. The window loads that module once its first frame is drawn: WebKit
// and the libraries it brings took a fifth of the start-up only to be loaded.
#pragma once

#include <functional>
#include <memory>
#include <string>

typedef struct _GtkWidget GtkWidget;

namespace kelvorn::desktop {

struct WebWidgetEvents {
    std::function<void()> loadStarted;
    std::function<void()> loadFinished;
    // A load stop() or a newer load ended is no failure, and not reported.
    std::function<void(const std::string& address, const std::string& reason)> loadFailed;
    std::function<void()> titleChanged;
    // A link the page follows, or a new window it asks for (which never
    // opens); the answer says whether the link is followed.
    std::function<bool(const std::string& address)> linkFollowed;
    std::function<void(const std::string& address)> windowAsked;
};

class WebWidget {
  public:
    virtual ~WebWidget() = default;
    virtual GtkWidget* widget() const = 0;
    virtual void load(const std::string& address) = 0;
    virtual void stop() = 0;
    virtual std::string title() const = 0;
    virtual std::string location() const = 0;
    virtual double zoom() const = 0;
    virtual void setZoom(double zoom) = 0;
};

class WebWidgetMaker {
  public:
    virtual ~WebWidgetMaker() = default;
    // The first widget starts the web process and the network session; every
    // later one shares both.
    virtual std::unique_ptr<WebWidget> make(WebWidgetEvents events) = 0;
};

// The module's one entry point, looked up by this name.
using NewWebWidgetMaker = WebWidgetMaker* (*)();
inline constexpr const char* kNewWebWidgetMakerSymbol = "kelvorn_new_web_widget_maker";

}  // namespace kelvorn::desktop
