// An empty GTK 4 window of the game's size, optionally holding one web view
// with a small page, so the game's resident memory and CPU can be compared
// with what GTK and WebKit cost on their own on the same machine.
#include <gtk/gtk.h>
#include <webkit/webkit.h>

#include <cstdio>
#include <cstring>

namespace {

// Reads one optional flag, then lets GtkApplication call activate, which builds the window and
// hooks its frame clock, so that a ready line goes to stdout once a frame is painted. The options
// stay on main's stack and reach activate by pointer, which holds because the run loop returns
// before main does.
struct Options {
    bool webView = false;
};

// The widget must be realized already: before that it has no frame clock to connect to.
void announceFirstFrame(GtkWidget* widget) {
    GdkFrameClock* clock = gtk_widget_get_frame_clock(widget);
    g_signal_connect_swapped(clock, "after-paint", G_CALLBACK(+[](GdkFrameClock* c) {
                                 std::puts("{\"ready\":true}");
                                 // Into a pipe stdout is fully buffered, so without the flush a
                                 // waiting reader would not see the line.
                                 std::fflush(stdout);
                                 g_signal_handlers_disconnect_matched(c, G_SIGNAL_MATCH_DATA, 0, 0,
                                                                      nullptr, nullptr, nullptr);
                             }),
                             clock);
}

void activate(GtkApplication* app, const Options* options) {
    GtkWidget* window = gtk_application_window_new(app);
    gtk_window_set_default_size(GTK_WINDOW(window), 640, 960);
    if (options->webView) {
        WebKitNetworkSession* session = webkit_network_session_new_ephemeral();
        GtkWidget* view =
            GTK_WIDGET(g_object_new(WEBKIT_TYPE_WEB_VIEW, "network-session", session, nullptr));
        // The view keeps its own reference to the session, so ours can go.
        g_object_unref(session);
        webkit_web_view_load_html(WEBKIT_WEB_VIEW(view),
                                  "<html><body style='margin:0;background:#f4e8cf'>"
                                  "<p>baseline</p></body></html>",
                                  nullptr);
        gtk_window_set_child(GTK_WINDOW(window), view);
    }
    // Realizing creates the frame clock, and connecting before presenting catches the first paint.
    gtk_widget_realize(window);
    announceFirstFrame(window);
    gtk_window_present(GTK_WINDOW(window));
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--web-view") == 0) {
            options.webView = true;
        } else {
            std::fprintf(stderr, "usage: baseline_window [--web-view]\n");
            return 2;
        }
    }
    GtkApplication* app = gtk_application_new("jp.kelvorn.baseline", G_APPLICATION_NON_UNIQUE);
    g_signal_connect(app, "activate", G_CALLBACK(activate), &options);
    // Passes the program name alone, as GApplication would reject --web-view as an unknown option.
    const int status = g_application_run(G_APPLICATION(app), 1, argv);
    g_object_unref(app);
    return status;
}
