/*
 * Wraps WebKitGTK web views behind the window's WebWidget interface. The maker passes its first
 * view to each later widget, which ties them to one web process, and a widget turns its view's
 * signals into calls of the WebWidgetEvents it was given, any of which may be left unset. The
 * signals carry the widget's own address as their user data, so the connections must end before
 * the widget does.
 */
#include "platform/desktop/webkit/webkit_widgets.hpp"

#include <gtk/gtk.h>
#include <webkit/webkit.h>

namespace kelvorn::desktop {

namespace {

// For navigation and new-window decisions alone: a response decision is another type and carries
// no navigation action. A missing address becomes an empty string.
std::string requestAddress(WebKitPolicyDecision* decision) {
    WebKitNavigationAction* action = webkit_navigation_policy_decision_get_navigation_action(
        WEBKIT_NAVIGATION_POLICY_DECISION(decision));
    const char* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
    return uri != nullptr ? uri : "";
}

class WebKitWidget final : public WebWidget {
  public:
    WebKitWidget(WebKitWebView* related, WebWidgetEvents events) : events_(std::move(events)) {
        if (related != nullptr) {
            // A related view takes over the process, context and network session of the given one,
            // so none are made here.
            view_ =
                GTK_WIDGET(g_object_new(WEBKIT_TYPE_WEB_VIEW, "related-view", related, nullptr));
        } else {
            WebKitNetworkSession* session = webkit_network_session_new_ephemeral();
            // An ad never goes back, so a page its reload replaced need not be kept.
            WebKitWebContext* context = webkit_web_context_new();
            webkit_web_context_set_cache_model(context, WEBKIT_CACHE_MODEL_DOCUMENT_VIEWER);
            view_ = GTK_WIDGET(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context,
                                            "network-session", session, nullptr));
            // The view holds its own references to both, so dropping these leaves them alive for
            // as long as it needs them.
            g_object_unref(context);
            g_object_unref(session);
        }
        // A new widget is floating; sinking it makes this object an owner, so the view survives
        // its removal from a container.
        g_object_ref_sink(view_);
        g_signal_connect(view_, "load-changed", G_CALLBACK(onLoadChanged), this);
        g_signal_connect(view_, "load-failed", G_CALLBACK(onLoadFailed), this);
        g_signal_connect(view_, "decide-policy", G_CALLBACK(onDecidePolicy), this);
        g_signal_connect(view_, "create", G_CALLBACK(onCreate), this);
        g_signal_connect(view_, "notify::title", G_CALLBACK(onTitle), this);
    }
    ~WebKitWidget() override {
        // A container may still hold the view after the unref below, and a later signal would then
        // reach a destroyed widget.
        g_signal_handlers_disconnect_by_data(view_, this);
        g_object_unref(view_);
    }

    GtkWidget* widget() const override { return view_; }
    WebKitWebView* web() const { return WEBKIT_WEB_VIEW(view_); }
    void load(const std::string& address) override {
        webkit_web_view_load_uri(web(), address.c_str());
    }
    void stop() override { webkit_web_view_stop_loading(web()); }
    std::string title() const override {
        const char* t = webkit_web_view_get_title(web());
        return t != nullptr ? t : "";
    }
    std::string location() const override {
        const char* u = webkit_web_view_get_uri(web());
        return u != nullptr ? u : "";
    }
    double zoom() const override { return webkit_web_view_get_zoom_level(web()); }
    void setZoom(double zoom) override { webkit_web_view_set_zoom_level(web(), zoom); }

  private:
    static void onLoadChanged(WebKitWebView*, WebKitLoadEvent event, gpointer self) {
        const WebWidgetEvents& e = static_cast<WebKitWidget*>(self)->events_;
        if (event == WEBKIT_LOAD_STARTED && e.loadStarted) e.loadStarted();
        // WebKit reports the finish after a failed load too, so loadFinished alone does not mean
        // success.
        if (event == WEBKIT_LOAD_FINISHED && e.loadFinished) e.loadFinished();
    }
    static gboolean onLoadFailed(WebKitWebView*, WebKitLoadEvent, char* uri, GError* error,
                                 gpointer self) {
        const WebWidgetEvents& e = static_cast<WebKitWidget*>(self)->events_;
        if (error != nullptr &&
            g_error_matches(error, WEBKIT_NETWORK_ERROR, WEBKIT_NETWORK_ERROR_CANCELLED)) {
            return TRUE;
        }
        if (e.loadFailed)
            e.loadFailed(uri != nullptr ? uri : "",
                         error != nullptr ? error->message : "load failed");
        // TRUE keeps WebKit from putting its own error page in the view.
        return TRUE;
    }
    static void onTitle(GObject*, GParamSpec*, gpointer self) {
        const WebWidgetEvents& e = static_cast<WebKitWidget*>(self)->events_;
        if (e.titleChanged) e.titleChanged();
    }
    // TRUE tells WebKit that the decision has been made here; FALSE leaves it to WebKit's default,
    // which lets the request go on.
    static gboolean onDecidePolicy(WebKitWebView*, WebKitPolicyDecision* decision,
                                   WebKitPolicyDecisionType type, gpointer self) {
        const WebWidgetEvents& e = static_cast<WebKitWidget*>(self)->events_;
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
                // With no handler set, links are followed. When linkFollowed answers false, the
                // decision is ignored and TRUE returned; when it answers true, FALSE lets the load
                // proceed.
                const bool allow = !e.linkFollowed || e.linkFollowed(requestAddress(decision));
                if (!allow) webkit_policy_decision_ignore(decision);
                return !allow;
            }
            case WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION:
                if (e.windowAsked) e.windowAsked(requestAddress(decision));
                webkit_policy_decision_ignore(decision);
                return TRUE;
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
    // Null refuses the new view, for a request that gets this far.
    static GtkWidget* onCreate(WebKitWebView*, WebKitNavigationAction*, gpointer) {
        return nullptr;
    }

    WebWidgetEvents events_;
    GtkWidget* view_ = nullptr;
};

// One web process for all the views: each one of its own would cost the
// game as much memory again as the first (a page of text and a picture
// holds little of it), and the ads come from one service anyway.
class WebKitWidgetMaker final : public WebWidgetMaker {
  public:
    ~WebKitWidgetMaker() override {
        if (first_ != nullptr) g_object_unref(first_);
    }
    std::unique_ptr<WebWidget> make(WebWidgetEvents events) override {
        auto widget = std::make_unique<WebKitWidget>(first_, std::move(events));
        // The maker's own reference keeps the first view usable as the related one even after its
        // widget is destroyed. Of three widgets made, the first is given null and sets up the
        // session; the second and third are given first_.
        if (first_ == nullptr) first_ = WEBKIT_WEB_VIEW(g_object_ref(widget->widget()));
        return widget;
    }

  private:
    WebKitWebView* first_ = nullptr;
};

}  // namespace

std::unique_ptr<WebWidgetMaker> newWebKitWidgetMaker() {
    return std::make_unique<WebKitWidgetMaker>();
}

}  // namespace kelvorn::desktop
