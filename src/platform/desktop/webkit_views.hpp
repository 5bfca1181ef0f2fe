// Web views on WebKitGTK, laid over the game in the window's overlay at the
// rectangles the ad objects ask for (design units mapped to the window, the
// pages zoomed alike), the one attached last on top. Their pages complete
// once loaded and titled, and a link the page follows is a cancellable change
// of location. The widgets come from the WebKit module (web_widget.hpp).
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "runtime/geometry.hpp"
#include "runtime/platform/web_view.hpp"

#include "platform/desktop/web_widget.hpp"

typedef struct _GtkWidget GtkWidget;

namespace kelvorn {
class Damage;
}

namespace kelvorn::desktop {

class WebKitView;

// One view as the window holds it, for the control channel.
struct WebKitViewState {
    platform::ViewRect rect;  // design units, as the game asked
    bool attached = false;
    // Where the window has laid it out, in the overlay's logical pixels;
    // empty until it is attached and laid out.
    Rect widget;
    std::string address;
    std::string title;
};

class WebKitViews final : public platform::WebViews {
  public:
    // `overlay` is the GtkOverlay over the game; `designToWidget` maps design
    // units to the overlay's widget coordinates and may change on resize.
    WebKitViews(GtkWidget* overlay, std::function<Matrix()> designToWidget);
    ~WebKitViews() override;

    bool available() const override { return true; }
    // Views made before start() keep what they are asked until then.
    std::unique_ptr<platform::WebView> create() override;
    // Makes the views' widgets with `maker`, and with the first one WebKit's
    // processes, which the window's first frame need not wait for. Without a
    // maker every load fails, as a page that cannot load does.
    void start(std::unique_ptr<WebWidgetMaker> maker);
    // Places every attached view again, after the window changed size.
    void relayout();
    // Every view, in the order they were made.
    std::vector<WebKitViewState> states() const;
    // Whether an attached view lies over any of the damage (the overlay's
    // device pixels, `scale` of them to a logical pixel).
    bool coverAny(const Damage& damage, double scale) const;

  private:
    friend class WebKitView;

    GtkWidget* overlay_;
    std::function<Matrix()> designToWidget_;
    std::unique_ptr<WebWidgetMaker> maker_;
    std::vector<WebKitView*> views_;
    bool started_ = false;
    unsigned long attachments_ = 0;  // counts attach() calls, for the views' order
};

}  // namespace kelvorn::desktop
