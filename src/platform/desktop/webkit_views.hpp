// Web views on WebKitGTK, laid over the game in the window's overlay at the
// rectangles the ad objects ask for (design units mapped to the window, the
// pages zoomed alike), the one attached last on top.
//
// They never open new windows or run downloads, share one web process and
// one ephemeral network session (nothing lands in a shared WebKit cache),
// and report a link the page follows as a cancellable change of location.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "runtime/geometry.hpp"
#include "runtime/platform/web_view.hpp"

typedef struct _GtkWidget GtkWidget;
typedef struct _WebKitWebView WebKitWebView;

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
    // Makes the views' widgets, and with the first one WebKit's processes,
    // which the window's first frame need not wait for.
    void start();
    // Places every attached view again, after the window changed size.
    void relayout();
    // Every view, in the order they were made.
    std::vector<WebKitViewState> states() const;
    // Whether an attached view lies over any of the damage (the overlay's
    // device pixels, `scale` of them to a logical pixel).
    bool coverAny(const Damage& damage, double scale) const;

  private:
    friend class WebKitView;
    void makeWidget(WebKitView& view);

    GtkWidget* overlay_;
    std::function<Matrix()> designToWidget_;
    // The first view made, which every later one is related to.
    WebKitWebView* first_ = nullptr;
    std::vector<WebKitView*> views_;
    bool started_ = false;
    unsigned long attachments_ = 0;  // counts attach() calls, for the views' order
};

}  // namespace kelvorn::desktop
