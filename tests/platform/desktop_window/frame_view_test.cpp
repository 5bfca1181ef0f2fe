// The frame view in a real window: GTK shows the frame's pixels, and a
// change records again only the tiles it touches; a frame put on the window
// directly is shown at once, and GTK catches up before it next paints.
#include "platform/desktop/frame_view.hpp"

#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <optional>
#include <tuple>

#include "runtime/draw_list.hpp"
#include "x_display.hpp"

namespace kelvorn::testing {
namespace {

bool spinUntil(const std::function<bool()>& done, int seconds = 30) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (!done() && std::chrono::steady_clock::now() < deadline)
        g_main_context_iteration(nullptr, FALSE);
    return done();
}

void fill(cairo_surface_t* frame, const Rect& r, double red, double green, double blue) {
    cairo_t* cr = cairo_create(frame);
    cairo_set_source_rgb(cr, red, green, blue);
    cairo_rectangle(cr, r.x, r.y, r.width, r.height);
    cairo_fill(cr);
    cairo_destroy(cr);
    cairo_surface_flush(frame);
}

std::uint32_t shownAt(const std::string& display, unsigned long window, int x, int y) {
    const auto shot = captureWindow(display, window, x, y, 1, 1);
    return shot ? shot->pixels[0] : 0xdeadbeef;
}

// Fills the frame blue and has GTK show all of it; the id of the window
// titled `title` once it shows the frame, or 0.
unsigned long showBlueFrame(const XServer& server, const char* title, GtkWidget* view,
                            cairo_surface_t* frame) {
    const double width = cairo_image_surface_get_width(frame);
    const double height = cairo_image_surface_get_height(frame);
    fill(frame, {0, 0, width, height}, 0, 0, 1);
    Damage all;
    all.add({0, 0, width, height});
    desktop::showFrame(view, frame, 1, all);
    unsigned long id = 0;
    if (!spinUntil([&] { return (id = findWindow(server.display(), title)) != 0; }) ||
        !spinUntil([&] { return shownAt(server.display(), id, 10, 10) == 0x0000ff; }))
        return 0;
    return id;
}

// Set for a second run of these tests, on a server that shares no memory
// with its clients (as a remote display shares none).
bool serverWithoutSharedMemory() {
    return std::getenv("KELVORN_TEST_X_WITHOUT_SHM") != nullptr;
}

// GTK opens its display once a process, so the tests share one X server.
const XServer* sharedServer() {
    static std::optional<XServer> server = [] {
        auto started = XServer::start(800, 600,
                                      serverWithoutSharedMemory()
                                          ? std::vector<std::string>{"-extension", "MIT-SHM"}
                                          : std::vector<std::string>{});
        if (started) {
            setenv("DISPLAY", started->display().c_str(), 1);
            setenv("GTK_A11Y", "none", 1);
        }
        return started;
    }();
    return server ? &*server : nullptr;
}

TEST(FrameView, ShowsTheFrameAndRecordsAgainOnlyTheTilesAChangeTouches) {
    const XServer* server = sharedServer();
    if (server == nullptr) GTEST_SKIP() << "Xvfb is not installed (Debian package xvfb)";
    ASSERT_TRUE(gtk_init_check());
    constexpr int kWidth = 320, kHeight = 240;  // tiles of 64: 5 by 4
    GtkWidget* window = gtk_window_new();
    gtk_window_set_title(GTK_WINDOW(window), "frame-view-test");
    gtk_window_set_decorated(GTK_WINDOW(window), FALSE);
    gtk_window_set_default_size(GTK_WINDOW(window), kWidth, kHeight);
    GtkWidget* view = desktop::newFrameView();
    gtk_window_set_child(GTK_WINDOW(window), view);
    gtk_window_present(GTK_WINDOW(window));

    cairo_surface_t* frame = cairo_image_surface_create(CAIRO_FORMAT_RGB24, kWidth, kHeight);
    const unsigned long id = showBlueFrame(*server, "frame-view-test", view, frame);
    ASSERT_NE(id, 0u);
    EXPECT_EQ(desktop::recordedTiles(view), 20);

    fill(frame, {100, 100, 10, 10}, 1, 0, 0);
    Damage small;
    small.add({100, 100, 10, 10});
    desktop::showFrame(view, frame, 1, small);
    ASSERT_TRUE(spinUntil([&] { return shownAt(server->display(), id, 105, 105) == 0xff0000; }));
    EXPECT_EQ(desktop::recordedTiles(view), 21);
    EXPECT_EQ(shownAt(server->display(), id, 10, 10), 0x0000ffu);
    EXPECT_EQ(shownAt(server->display(), id, 111, 105), 0x0000ffu);

    gtk_window_destroy(GTK_WINDOW(window));
    cairo_surface_destroy(frame);
    spinUntil([] { return false; }, 0);
}

void fillGreen(GtkDrawingArea*, cairo_t* cr, int, int, gpointer) {
    cairo_set_source_rgb(cr, 0, 1, 0);
    cairo_paint(cr);
}

// A small square over the game, as a web view lies over it, shown and
// hidden so that GTK paints what lies under it from its own copy.
TEST(FrameView, ADirectFrameShowsAtOnceAndGtkPaintsItTooWhenAWidgetOverItGoes) {
    const XServer* server = sharedServer();
    if (server == nullptr) GTEST_SKIP() << "Xvfb is not installed (Debian package xvfb)";
    ASSERT_TRUE(gtk_init_check());
    // A screenful is more than a megabyte of pixels.
    constexpr int kWidth = 640, kHeight = 480;
    GtkWidget* window = gtk_window_new();
    gtk_window_set_title(GTK_WINDOW(window), "direct-frame-test");
    gtk_window_set_decorated(GTK_WINDOW(window), FALSE);
    gtk_window_set_default_size(GTK_WINDOW(window), kWidth, kHeight);
    GtkWidget* overlay = gtk_overlay_new();
    GtkWidget* view = desktop::newFrameView();
    gtk_overlay_set_child(GTK_OVERLAY(overlay), view);
    GtkWidget* cover = gtk_drawing_area_new();
    gtk_drawing_area_set_draw_func(GTK_DRAWING_AREA(cover), fillGreen, nullptr, nullptr);
    gtk_widget_set_size_request(cover, 40, 40);
    gtk_widget_set_halign(cover, GTK_ALIGN_START);
    gtk_widget_set_valign(cover, GTK_ALIGN_START);
    gtk_widget_set_margin_start(cover, 90);
    gtk_widget_set_margin_top(cover, 90);
    gtk_widget_set_visible(cover, FALSE);
    gtk_overlay_add_overlay(GTK_OVERLAY(overlay), cover);
    gtk_window_set_child(GTK_WINDOW(window), overlay);
    gtk_window_present(GTK_WINDOW(window));

    cairo_surface_t* frame = cairo_image_surface_create(CAIRO_FORMAT_RGB24, kWidth, kHeight);
    const unsigned long id = showBlueFrame(*server, "direct-frame-test", view, frame);
    ASSERT_NE(id, 0u);
    const long recorded = desktop::recordedTiles(view);

    fill(frame, {100, 100, 10, 10}, 1, 0, 0);
    Damage small;
    small.add({100, 100, 10, 10});
    desktop::showFrame(view, frame, 1, small, desktop::Presentation::DirectWherePossible);
    EXPECT_EQ(desktop::directFrames(view), 1);
    EXPECT_EQ(desktop::sharesMemoryWithTheServer(view), !serverWithoutSharedMemory());
    EXPECT_EQ(shownAt(server->display(), id, 105, 105), 0xff0000u) << "not shown at once";
    EXPECT_EQ(shownAt(server->display(), id, 111, 105), 0x0000ffu);
    EXPECT_EQ(desktop::recordedTiles(view), recorded) << "GTK recorded tiles for a direct frame";

    // The same pixels changed again: still on screen at once, though the
    // tile they lie in is waiting for GTK.
    fill(frame, {100, 100, 10, 10}, 1, 1, 0);
    desktop::showFrame(view, frame, 1, small, desktop::Presentation::DirectWherePossible);
    EXPECT_EQ(shownAt(server->display(), id, 105, 105), 0xffff00u);

    gtk_widget_set_visible(cover, TRUE);
    ASSERT_TRUE(spinUntil([&] { return shownAt(server->display(), id, 105, 105) == 0x00ff00; }));
    gtk_widget_set_visible(cover, FALSE);
    ASSERT_TRUE(spinUntil([&] { return shownAt(server->display(), id, 105, 105) != 0x00ff00; }));
    spinUntil([] { return false; }, 1);
    EXPECT_EQ(shownAt(server->display(), id, 105, 105), 0xffff00u)
        << "GTK painted an old copy of the frame where the widget was";
    EXPECT_EQ(shownAt(server->display(), id, 95, 95), 0x0000ffu);

    // A whole screen changed goes out in bands of rows, more of them than
    // the ring they pass through holds, and each band whole: the top and
    // the bottom differ.
    fill(frame, {0, 0, kWidth, kHeight / 2}, 0, 1, 1);
    fill(frame, {0, kHeight / 2, kWidth, kHeight / 2}, 1, 0, 1);
    Damage all;
    all.add({0, 0, kWidth, kHeight});
    desktop::showFrame(view, frame, 1, all, desktop::Presentation::DirectWherePossible);
    for (const auto& [x, y, colour] : {std::tuple{0, 0, 0x00ffffu},
                                       {kWidth - 1, kHeight / 2 - 1, 0x00ffffu},
                                       {kWidth - 1, kHeight / 2, 0xff00ffu},
                                       {5, kHeight - 1, 0xff00ffu}})
        EXPECT_EQ(shownAt(server->display(), id, x, y), colour) << x << "," << y;

    gtk_window_destroy(GTK_WINDOW(window));
    cairo_surface_destroy(frame);
    spinUntil([] { return false; }, 0);
}

}  // namespace
}  // namespace kelvorn::testing
