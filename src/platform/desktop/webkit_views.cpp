#include "platform/desktop/webkit_views.hpp"

#include <gtk/gtk.h>
#include <webkit/webkit.h>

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
        if (view_ == nullptr) return;
        g_signal_handlers_disconnect_by_data(view_, this);
        if (titleWait_ != 0) g_source_remove(titleWait_);
        if (inOverlay_) gtk_overlay_remove_overlay(GTK_OVERLAY(owner_.overlay_), view_);
        g_object_unref(view_);
    }

    // The first view makes the web process and the network session; every
    // later one is related to it and shares both. A load asked for before
    // starts now; the owner shows the views attached before.
    void makeWidget(WebKitWebView* first) {
        if (first != nullptr) {
            view_ = GTK_WIDGET(g_object_new(WEBKIT_TYPE_WEB_VIEW, "related-view", first, nullptr));
        } else {
            WebKitNetworkSession* session = webkit_network_session_new_ephemeral();
            // An ad never goes back, so a page its reload replaced need not be kept.
            WebKitWebContext* context = webkit_web_context_new();
            webkit_web_context_set_cache_model(context, WEBKIT_CACHE_MODEL_DOCUMENT_VIEWER);
            view_ = GTK_WIDGET(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context,
                                            "network-session", session, nullptr));
            g_object_unref(context);
            g_object_unref(session);
        }
        g_object_ref_sink(view_);
        g_signal_connect(view_, "load-changed", G_CALLBACK(onLoadChanged), this);
        g_signal_connect(view_, "load-failed", G_CALLBACK(onLoadFailed), this);
        g_signal_connect(view_, "decide-policy", G_CALLBACK(onDecidePolicy), this);
        g_signal_connect(view_, "create", G_CALLBACK(onCreate), this);
        g_signal_connect(view_, "notify::title", G_CALLBACK(onTitle), this);
        place();
        if (waitingLoad_) {
            waitingLoad_ = false;
            webkit_web_view_load_uri(WEBKIT_WEB_VIEW(view_), requested_.c_str());
        }
    }

    void setHandlers(platform::WebViewHandlers handlers) override {
        handlers_ = std::move(handlers);
    }

    void load(const std::string& address) override {
        loaded_ = false;
        requested_ = address;
        if (view_ == nullptr) {
            waitingLoad_ = true;
            return;
        }
        webkit_web_view_load_uri(WEBKIT_WEB_VIEW(view_), address.c_str());
    }
    void stop() override {
        waitingLoad_ = false;
        if (view_ != nullptr) webkit_web_view_stop_loading(WEBKIT_WEB_VIEW(view_));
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
        if (view_ != nullptr) show();
    }
    void show() {
        if (!inOverlay_) {
            inOverlay_ = true;
            gtk_overlay_add_overlay(GTK_OVERLAY(owner_.overlay_), view_);
        } else if (gtk_widget_get_next_sibling(view_) != nullptr) {
            gtk_widget_insert_before(view_, owner_.overlay_, nullptr);
        }
        gtk_widget_set_visible(view_, TRUE);
        place();
    }
    void detach() override {
        if (!attached_) return;
        attached_ = false;
        if (view_ != nullptr) gtk_widget_set_visible(view_, FALSE);
    }
    bool attached() const override { return attached_; }
    unsigned long attachedAt() const { return attachedAt_; }

    std::string title() const override {
        if (view_ == nullptr) return "";
        const char* t = webkit_web_view_get_title(WEBKIT_WEB_VIEW(view_));
        return t != nullptr ? t : "";
    }
    std::string location() const override {
        if (view_ == nullptr) return requested_;
        const char* u = webkit_web_view_get_uri(WEBKIT_WEB_VIEW(view_));
        return u != nullptr ? u : "";
    }

    // The overlay asks widgetRect() where the view goes when it lays out its
    // children. The size request keeps the view from claiming less. The page
    // is zoomed with the game, so that a CSS pixel stays one design unit: the
    // service makes its pages for the design sizes of their slots.
    void place() {
        if (view_ == nullptr) return;
        const GdkRectangle r = widgetRect();
        gtk_widget_set_size_request(view_, r.width, r.height);
        const double zoom = owner_.designToWidget_().a;
        WebKitWebView* web = WEBKIT_WEB_VIEW(view_);
        if (zoom > 0 && std::abs(webkit_web_view_get_zoom_level(web) - zoom) > 1e-9)
            webkit_web_view_set_zoom_level(web, zoom);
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
    GtkWidget* widget() const { return view_; }

    // Where the window has laid the view out, in the overlay's logical
    // pixels; nothing while it is detached or not yet laid out.
    std::optional<Rect> laidOut() const {
        graphene_rect_t b{};
        if (!attached_ || view_ == nullptr || !gtk_widget_get_mapped(view_) ||
            !gtk_widget_compute_bounds(view_, owner_.overlay_, &b))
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

    static void onLoadChanged(WebKitWebView*, WebKitLoadEvent event, gpointer self) {
        auto* v = static_cast<WebKitView*>(self);
        if (event == WEBKIT_LOAD_STARTED) {
            v->completed_ = false;
            v->loaded_ = false;
        }
        if (event == WEBKIT_LOAD_FINISHED) v->finished();
    }
    static gboolean onLoadFailed(WebKitWebView*, WebKitLoadEvent, char* uri, GError* error,
                                 gpointer self) {
        auto* v = static_cast<WebKitView*>(self);
        // A load that stop() or a newer load ended is not a failure of the page.
        if (error != nullptr &&
            g_error_matches(error, WEBKIT_NETWORK_ERROR, WEBKIT_NETWORK_ERROR_CANCELLED)) {
            return TRUE;
        }
        const std::string reason = error != nullptr ? error->message : "load failed";
        debugLog("web view: " + std::string(uri != nullptr ? uri : "") + ": " + reason);
        v->completed_ = true;  // a failed load never completes afterwards
        if (v->handlers_.onError) v->handlers_.onError(reason);
        return TRUE;
    }
    static void onTitle(GObject*, GParamSpec*, gpointer self) {
        auto* v = static_cast<WebKitView*>(self);
        if (v->loaded_ && !v->title().empty()) v->complete();
    }
    static gboolean onDecidePolicy(WebKitWebView*, WebKitPolicyDecision* decision,
                                   WebKitPolicyDecisionType type, gpointer self) {
        auto* v = static_cast<WebKitView*>(self);
        switch (type) {
            case WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION: {
                WebKitNavigationAction* action =
                    webkit_navigation_policy_decision_get_navigation_action(
                        WEBKIT_NAVIGATION_POLICY_DECISION(decision));
                // The first load of a page passes here too; only links may be cancelled.
                if (webkit_navigation_action_get_navigation_type(action) !=
                    WEBKIT_NAVIGATION_TYPE_LINK_CLICKED) {
                    return FALSE;
                }
                const char* uri =
                    webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
                const bool allow = !v->handlers_.onLocationChanging ||
                                   v->handlers_.onLocationChanging(uri ? uri : "");
                if (!allow) webkit_policy_decision_ignore(decision);
                return !allow;
            }
            case WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION: {
                WebKitNavigationAction* action =
                    webkit_navigation_policy_decision_get_navigation_action(
                        WEBKIT_NAVIGATION_POLICY_DECISION(decision));
                const char* uri =
                    webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
                if (v->handlers_.onLocationChanging)
                    v->handlers_.onLocationChanging(uri ? uri : "");
                webkit_policy_decision_ignore(decision);
                return TRUE;
            }
            case WEBKIT_POLICY_DECISION_TYPE_RESPONSE:
                if (!webkit_response_policy_decision_is_mime_type_supported(
                        WEBKIT_RESPONSE_POLICY_DECISION(decision))) {
                    webkit_policy_decision_ignore(decision);  // a download
                    return TRUE;
                }
                return FALSE;
        }
        return FALSE;
    }
    static GtkWidget* onCreate(WebKitWebView*, WebKitNavigationAction*, gpointer) {
        return nullptr;
    }

    WebKitViews& owner_;
    GtkWidget* view_ = nullptr;
    platform::WebViewHandlers handlers_;
    platform::ViewRect rect_;
    std::string requested_;
    bool waitingLoad_ = false;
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
            if (v->widget() == child) {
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
    if (first_ != nullptr) g_object_unref(first_);
}

// One web process for all the views: each one of its own would cost the
// game as much memory again as the first (a page of text and a picture
// holds little of it), and the ads come from one service anyway.
std::unique_ptr<platform::WebView> WebKitViews::create() {
    auto view = std::make_unique<WebKitView>(*this);
    if (started_) makeWidget(*view);
    return view;
}

void WebKitViews::start() {
    if (started_) return;
    started_ = true;
    for (WebKitView* v : views_) makeWidget(*v);
    std::vector<WebKitView*> shown;
    std::copy_if(views_.begin(), views_.end(), std::back_inserter(shown),
                 [](const WebKitView* v) { return v->attached(); });
    std::sort(shown.begin(), shown.end(), [](const WebKitView* a, const WebKitView* b) {
        return a->attachedAt() < b->attachedAt();
    });
    for (WebKitView* v : shown) v->show();
}

void WebKitViews::makeWidget(WebKitView& view) {
    view.makeWidget(first_);
    if (first_ == nullptr) first_ = WEBKIT_WEB_VIEW(g_object_ref(view.widget()));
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
