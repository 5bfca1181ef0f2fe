#include "platform/desktop/webkit_views.hpp"

#include <gtk/gtk.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <optional>

#include "runtime/debug_log.hpp"
#include "runtime/draw_list.hpp"

namespace kelvorn::desktop {

class WebKitView final : public platform::WebView {
  public:
    // Until the owner starts, a view only keeps what it is asked: the widget,
    // and with it WebKit's processes, comes when it starts.
    explicit WebKitView(WebKitViews& owner) : owner_(owner) { owner_.views_.push_back(this); }
    ~WebKitView() override {
        std::erase(owner_.views_, this);
        if (titleWait_ != 0) g_source_remove(titleWait_);
        if (failure_ != 0) g_source_remove(failure_);
        if (inOverlay_) gtk_overlay_remove_overlay(GTK_OVERLAY(owner_.overlay_), view());
    }

    // A load asked for before starts now; the owner shows the views attached before.
    void makeWidget(WebWidgetMaker& maker) {
        web_ = maker.make({
            .loadStarted =
                [this] {
                    completed_ = false;
                    loaded_ = false;
                },
            .loadFinished = [this] { finished(); },
            .loadFailed = [this](const std::string& address,
                                 const std::string& reason) { failed(address, reason); },
            .titleChanged =
                [this] {
                    if (loaded_ && !title().empty()) complete();
                },
            .linkFollowed =
                [this](const std::string& address) {
                    return !handlers_.onLocationChanging || handlers_.onLocationChanging(address);
                },
            .windowAsked =
                [this](const std::string& address) {
                    if (handlers_.onLocationChanging) handlers_.onLocationChanging(address);
                },
        });
        place();
        if (waitingLoad_) {
            waitingLoad_ = false;
            web_->load(requested_);
        }
    }
    // Without WebKit a load ends as a page that cannot load would.
    void failWaitingLoad() {
        if (waitingLoad_) failLater();
    }

    void setHandlers(platform::WebViewHandlers handlers) override {
        handlers_ = std::move(handlers);
    }

    void load(const std::string& address) override {
        loaded_ = false;
        requested_ = address;
        if (web_) {
            web_->load(address);
            return;
        }
        waitingLoad_ = true;
        if (owner_.started_) failLater();  // started without WebKit
    }
    void stop() override {
        waitingLoad_ = false;
        if (web_) web_->stop();
    }

    void setRect(const platform::ViewRect& rect) override {
        rect_ = rect;
        place();
    }
    platform::ViewRect rect() const override { return rect_; }

    // A view joins the overlay when it is first shown and stays there: a
    // detached view is only hidden. Taken out of the window and put back in
    // one go (an ad stopped and started again by the same tap), WebKit
    // draws nothing until the page changes. The view attached last lies on top.
    void attach() override {
        if (attached_) return;
        attached_ = true;
        attachedAt_ = ++owner_.attachments_;
        if (web_) show();
    }
    void show() {
        if (!inOverlay_) {
            inOverlay_ = true;
            gtk_overlay_add_overlay(GTK_OVERLAY(owner_.overlay_), view());
        } else if (gtk_widget_get_next_sibling(view()) != nullptr) {
            gtk_widget_insert_before(view(), owner_.overlay_, nullptr);
        }
        gtk_widget_set_visible(view(), TRUE);
        place();
    }
    void detach() override {
        if (!attached_) return;
        attached_ = false;
        if (web_) gtk_widget_set_visible(view(), FALSE);
    }
    bool attached() const override { return attached_; }
    unsigned long attachedAt() const { return attachedAt_; }

    std::string title() const override { return web_ ? web_->title() : ""; }
    std::string location() const override { return web_ ? web_->location() : requested_; }

    // The overlay asks widgetRect() where the view goes when it lays out its
    // children. The size request keeps the view from claiming less. The page
    // is zoomed with the game, so that a CSS pixel stays one design unit: the
    // service makes its pages for the design sizes of their slots.
    void place() {
        if (!web_) return;
        const GdkRectangle r = widgetRect();
        gtk_widget_set_size_request(view(), r.width, r.height);
        const double zoom = owner_.designToWidget_().a;
        if (zoom > 0 && std::abs(web_->zoom() - zoom) > 1e-9) web_->setZoom(zoom);
        if (attached_) gtk_widget_queue_allocate(owner_.overlay_);
    }
    // The design rectangle in the overlay's logical pixels, its edges rounded
    // alike so that views side by side meet. It may lie partly outside the
    // window (a banner wider than the game area on a wide screen).
    GdkRectangle widgetRect() const {
        const Rect r =
            owner_.designToWidget_().mapRect({rect_.x, rect_.y, rect_.width, rect_.height});
        const auto edge = [](double v) { return static_cast<int>(std::lround(v)); };
        const int left = edge(r.x), top = edge(r.y);
        return {left, top, std::max(1, edge(r.right()) - left),
                std::max(1, edge(r.bottom()) - top)};
    }
    GtkWidget* view() const { return web_ ? web_->widget() : nullptr; }

    // Where the window has laid the view out, in the overlay's logical
    // pixels; nothing while it is detached or not yet laid out.
    std::optional<Rect> laidOut() const {
        graphene_rect_t b{};
        if (!attached_ || !web_ || !gtk_widget_get_mapped(view()) ||
            !gtk_widget_compute_bounds(view(), owner_.overlay_, &b))
            return std::nullopt;
        return Rect{b.origin.x, b.origin.y, b.size.width, b.size.height};
    }

    // Device pixels the view may draw on, a pixel to spare for rounding.
    std::optional<Rect> coveredPixels(double scale) const {
        const std::optional<Rect> r = laidOut();
        if (!r) return std::nullopt;
        return Rect{r->x * scale - 1, r->y * scale - 1, r->width * scale + 2,
                    r->height * scale + 2};
    }

    WebKitViewState state() const {
        return {rect_, attached_, laidOut().value_or(Rect{}), location(), title()};
    }

  private:
    void finished() {
        loaded_ = true;
        // The title may arrive after the load finishes; onTitle completes
        // then. A page without any title completes after a short wait, so
        // that its caller can tell it from a page still loading.
        if (!title().empty()) {
            complete();
        } else if (titleWait_ == 0) {
            titleWait_ = g_timeout_add(kTitleWaitMs, onTitleWaitOver, this);
        }
    }
    static gboolean onTitleWaitOver(gpointer self) {
        auto* v = static_cast<WebKitView*>(self);
        v->titleWait_ = 0;
        if (v->loaded_) v->complete();
        return G_SOURCE_REMOVE;
    }
    void complete() {
        if (completed_) return;
        completed_ = true;
        if (handlers_.onComplete) handlers_.onComplete();
    }

    void failed(const std::string& address, const std::string& reason) {
        debugLog("web view: " + address + ": " + reason);
        completed_ = true;  // a failed load never completes afterwards
        if (handlers_.onError) handlers_.onError(reason);
    }
    // Later, as a load that fails would: the caller is still in load().
    void failLater() {
        waitingLoad_ = false;
        if (failure_ == 0) failure_ = g_idle_add(onFailure, this);
    }
    static gboolean onFailure(gpointer self) {
        auto* v = static_cast<WebKitView*>(self);
        v->failure_ = 0;
        v->failed(v->requested_, "web views are unavailable");
        return G_SOURCE_REMOVE;
    }

    WebKitViews& owner_;
    std::unique_ptr<WebWidget> web_;
    platform::WebViewHandlers handlers_;
    platform::ViewRect rect_;
    std::string requested_;
    bool waitingLoad_ = false;
    guint failure_ = 0;
    bool attached_ = false;
    unsigned long attachedAt_ = 0;
    bool inOverlay_ = false;
    bool loaded_ = false;
    bool completed_ = false;
    guint titleWait_ = 0;
    static constexpr guint kTitleWaitMs = 300;
};

WebKitViews::WebKitViews(GtkWidget* overlay, std::function<Matrix()> designToWidget)
    : overlay_(overlay), designToWidget_(std::move(designToWidget)) {
    // Left to itself the overlay gives a child its natural size, which for a
    // web view is all the room there is.
    const auto childPosition =
        +[](GtkOverlay*, GtkWidget* child, GdkRectangle* allocation, gpointer self) -> gboolean {
        for (const WebKitView* v : static_cast<WebKitViews*>(self)->views_) {
            if (v->view() == child) {
                *allocation = v->widgetRect();
                return TRUE;
            }
        }
        return FALSE;  // the game's own layers
    };
    g_signal_connect(overlay_, "get-child-position", G_CALLBACK(childPosition), this);
}

WebKitViews::~WebKitViews() {
    g_signal_handlers_disconnect_by_data(overlay_, this);
}

std::unique_ptr<platform::WebView> WebKitViews::create() {
    auto view = std::make_unique<WebKitView>(*this);
    if (maker_) view->makeWidget(*maker_);
    return view;
}

void WebKitViews::start(std::unique_ptr<WebWidgetMaker> maker) {
    if (started_) return;
    started_ = true;
    maker_ = std::move(maker);
    if (!maker_) {
        for (WebKitView* v : views_) v->failWaitingLoad();
        return;
    }
    for (WebKitView* v : views_) v->makeWidget(*maker_);
    std::vector<WebKitView*> shown;
    std::copy_if(views_.begin(), views_.end(), std::back_inserter(shown),
                 [](const WebKitView* v) { return v->attached(); });
    std::sort(shown.begin(), shown.end(), [](const WebKitView* a, const WebKitView* b) {
        return a->attachedAt() < b->attachedAt();
    });
    for (WebKitView* v : shown) v->show();
}

void WebKitViews::relayout() {
    for (WebKitView* v : views_) v->place();
}

std::vector<WebKitViewState> WebKitViews::states() const {
    std::vector<WebKitViewState> out;
    out.reserve(views_.size());
    for (const WebKitView* v : views_) out.push_back(v->state());
    return out;
}

bool WebKitViews::coverAny(const Damage& damage, double scale) const {
    for (const WebKitView* v : views_) {
        const std::optional<Rect> covered = v->coveredPixels(scale);
        if (covered && damage.intersects(*covered)) return true;
    }
    return false;
}

}  // namespace kelvorn::desktop
