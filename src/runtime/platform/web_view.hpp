// Embedded web views laid over the display.
#pragma once

#include <functional>
#include <memory>
#include <string>

namespace kelvorn::platform {

// A rectangle in design units (the 640 x 960 design area).
struct ViewRect {
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;
};

struct WebViewHandlers {
    std::function<void()> onComplete;
    std::function<void(const std::string& reason)> onError;
    // Return false to cancel the change of location.
    std::function<bool(const std::string& address)> onLocationChanging;
};

class WebView {
  public:
    virtual ~WebView() = default;
    virtual void setHandlers(WebViewHandlers handlers) = 0;
    virtual void load(const std::string& address) = 0;
    virtual void stop() = 0;
    virtual void setRect(const ViewRect& rect) = 0;
    virtual ViewRect rect() const = 0;
    // Attached views are shown over the display; detached ones keep their page.
    virtual void attach() = 0;
    virtual void detach() = 0;
    virtual bool attached() const = 0;
    virtual std::string title() const = 0;
    virtual std::string location() const = 0;
};

class WebViews {
  public:
    virtual ~WebViews() = default;
    virtual bool available() const = 0;
    // Never null: where web views are unavailable the view reports an error on load.
    virtual std::unique_ptr<WebView> create() = 0;
};

class Browser {
  public:
    virtual ~Browser() = default;
    // Opens an http: or https: address in the system browser; anything else is refused.
    virtual bool open(const std::string& address) = 0;
};

}  // namespace kelvorn::platform
