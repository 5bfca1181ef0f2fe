// WebKit web views over a real window: where they lie and how their pages
// are scaled, load, title, completion, errors and the cancellable change of
// location when a link is followed.
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <chrono>
#include <filesystem>

#include "platform/desktop/webkit/webkit_widgets.hpp"
#include "platform/desktop/webkit_views.hpp"
#include "support/loopback.hpp"
#include "x_display.hpp"

namespace kelvorn::testing {
namespace {

// Iterations do not block, so the deadline is noticed even when no event is pending. done() is
// called once more for the result, so it must bear repeated calls. A condition that never holds
// just keeps GTK running for the given time, which the tests use to show that something does not
// happen.
bool spinUntil(const std::function<bool()>& done, int seconds = 30) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (!done() && std::chrono::steady_clock::now() < deadline)
        g_main_context_iteration(nullptr, FALSE);
    return done();
}

// One X server serves the whole suite, while each test gets its own window, overlay and views. The
// views read designToWidget through a lambda, so a test can still change the mapping after SetUp.
class WebViews : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        if (auto started = XServer::start(800, 1000)) {
            server.emplace(std::move(*started));
        } else {
            return;
        }
        // Both variables have to be set before gtk_init_check, which opens the display. If that
        // fails, the emptied server makes each test skip.
        setenv("DISPLAY", server->display().c_str(), 1);
        setenv("GTK_A11Y", "none", 1);
        if (!gtk_init_check()) server.reset();
    }
    static void TearDownTestSuite() { server.reset(); }
    void SetUp() override {
        // The skip returns from SetUp with window and views still null, yet TearDown runs all the
        // same, hence its check of the window.
        if (!server) GTEST_SKIP() << "no X server (Debian package xvfb)";
        window = gtk_window_new();
        overlay = gtk_overlay_new();
        gtk_overlay_set_child(GTK_OVERLAY(overlay), gtk_drawing_area_new());
        gtk_window_set_child(GTK_WINDOW(window), overlay);
        gtk_window_set_default_size(GTK_WINDOW(window), 640, 960);
        gtk_window_present(GTK_WINDOW(window));
        views = std::make_unique<desktop::WebKitViews>(overlay, [this] { return designToWidget; });
        views->start(desktop::newWebKitWidgetMaker());
    }
    void TearDown() override {
        // The views go first, while the overlay they were given still exists in its window.
        views.reset();
        if (window != nullptr) gtk_window_destroy(GTK_WINDOW(window));
    }

    static inline std::optional<XServer> server;
    GtkWidget* window = nullptr;
    GtkWidget* overlay = nullptr;
    Matrix designToWidget;
    std::unique_ptr<desktop::WebKitViews> views;
};

TEST_F(WebViews, ALoadedPageCompletesWithItsTitleAndALinkAsksBeforeItIsFollowed) {
    auto view = views->create();
    bool complete = false;
    std::string asked;
    // The handlers are, in order, for completion, for an error and for a change of location; false
    // from the last one refuses the change.
    view->setHandlers({[&] { complete = true; }, [](const std::string&) {},
                       [&](const std::string& address) {
                           asked = address;
                           return false;  // the ad opens it in the browser instead
                       }});
    view->setRect({20, 860, 600, 100});
    view->attach();
    // The page clicks its own link after 50 ms, so the test needs no pointer input.
    const std::string page =
        "data:text/html;charset=utf-8,<html><head><title>広告</title></head><body>"
        "<a id=l href='https://example.com/game'>go</a>"
        "<script>setTimeout(function(){document.getElementById('l').click()},50)</script>"
        "</body></html>";
    view->load(page);
    ASSERT_TRUE(spinUntil([&] { return complete; })) << "no completion";
    EXPECT_EQ(view->title(), "広告");
    ASSERT_TRUE(spinUntil([&] { return !asked.empty(); })) << "the link was not reported";
    EXPECT_EQ(asked, "https://example.com/game");
    // One more second of events gives a navigation that went ahead despite the refusal time to
    // show in location().
    spinUntil([] { return false; }, 1);
    EXPECT_EQ(view->location().rfind("data:", 0), 0u);  // the view kept its page
    view->detach();
    EXPECT_FALSE(view->attached());
}

TEST_F(WebViews, AViewLiesAtItsMappedRectangleAndItsPageMeasuresDesignUnits) {
    // Half size, shifted: a banner wider than the game area starts left of the window.
    designToWidget = Matrix{0.5, 0, 0, 0.5, 10, 20};
    auto view = views->create();
    bool complete = false;
    view->setHandlers({[&] { complete = true; }, [](const std::string&) {}, nullptr});
    view->setRect({-40, 860, 720, 100});
    view->attach();
    // From the matrix: x is 0.5 * -40 + 10 = -10, y is 0.5 * 860 + 20 = 450, and the size halves
    // from 720 by 100 to 360 by 50.
    const Rect expected{-10, 450, 360, 50};
    ASSERT_TRUE(spinUntil([&] { return views->states().at(0).widget == expected; }))
        << "laid out at x " << views->states().at(0).widget.x << ", width "
        << views->states().at(0).widget.width;
    // The page writes its own viewport size into the title. The widget is 360 by 50, so 720x100
    // appears only if the page is scaled by the same 0.5 (360 / 0.5 = 720).
    view->load(
        "data:text/html,<html><body style='margin:0'><script>"
        "document.title = innerWidth + 'x' + innerHeight</script></body></html>");
    ASSERT_TRUE(spinUntil([&] { return complete; }));
    EXPECT_EQ(view->title(), "720x100");

    // A hidden view keeps its page and lies where it did when shown again.
    view->detach();
    // A detached view reports an empty widget rectangle. Attaching must bring the old one back
    // without another setRect or load.
    EXPECT_TRUE(views->states().at(0).widget.empty());
    view->attach();
    ASSERT_TRUE(spinUntil([&] { return views->states().at(0).widget == expected; }));
    EXPECT_EQ(view->title(), "720x100");
}

TEST_F(WebViews, WhatViewsAreAskedBeforeTheStartIsDoneWhenItComes) {
    // Replaces the views that SetUp has started with ones that have not been, so the requests
    // below come before there is a widget maker.
    views = std::make_unique<desktop::WebKitViews>(overlay, [this] { return designToWidget; });
    auto shown = views->create();
    auto stopped = views->create();
    bool complete = false, stoppedEnded = false;
    shown->setHandlers({[&] { complete = true; }, [](const std::string&) {}, nullptr});
    // Either outcome sets the flag, because a load stopped before the start must neither complete
    // nor report an error.
    stopped->setHandlers(
        {[&] { stoppedEnded = true; }, [&](const std::string&) { stoppedEnded = true; }, nullptr});
    shown->setRect({20, 860, 600, 100});
    shown->attach();
    const std::string page =
        "data:text/html;charset=utf-8,<html><head><title>先に</title></head></html>";
    shown->load(page);
    stopped->load("data:text/html,<html><head><title>never</title></head></html>");
    stopped->stop();

    // Gives a load that ran too early a second to complete. Until the start, the state already
    // tells the address and the attachment but has no widget rectangle.
    spinUntil([] { return false; }, 1);
    EXPECT_FALSE(complete) << "loaded before the start";
    const auto before = views->states().at(0);
    EXPECT_TRUE(before.attached);
    EXPECT_TRUE(before.widget.empty());
    EXPECT_EQ(before.address, page);

    views->start(desktop::newWebKitWidgetMaker());
    ASSERT_TRUE(spinUntil([&] { return complete; })) << "the load asked before never ran";
    EXPECT_EQ(shown->title(), "先に");
    ASSERT_TRUE(spinUntil([&] { return views->states().at(0).widget == Rect{20, 860, 600, 100}; }));
    // The other view's load has finished by now; a further second lets the stopped one betray
    // itself if the start ran it after all.
    spinUntil([] { return false; }, 1);
    EXPECT_FALSE(stoppedEnded) << "a load stopped before the start ran";
}

TEST_F(WebViews, WithoutTheWebKitModuleEveryLoadEndsInAnError) {
    views = std::make_unique<desktop::WebKitViews>(overlay, [this] { return designToWidget; });
    auto asked = views->create();
    std::string errors[2];
    asked->setHandlers({[] {}, [&](const std::string& r) { errors[0] = r; }, nullptr});
    asked->load("data:text/html,<title>a</title>");
    // A null maker stands for the absent module. One view asks for its load before this call and
    // the other after it, so both the waiting and the immediate path must end in an error.
    views->start(nullptr);
    auto made = views->create();
    made->setHandlers({[] {}, [&](const std::string& r) { errors[1] = r; }, nullptr});
    made->attach();
    made->load("data:text/html,<title>b</title>");
    // The error has to arrive from the main loop, so that a caller's handler is not entered while
    // its own load() call is still running.
    EXPECT_TRUE(errors[1].empty()) << "reported within load()";
    ASSERT_TRUE(spinUntil([&] { return !errors[0].empty() && !errors[1].empty(); }));
    EXPECT_EQ(errors[1], "web views are unavailable");
    // The address asked for remains readable although nothing was loaded.
    EXPECT_EQ(made->location(), "data:text/html,<title>b</title>");
}

TEST_F(WebViews, APageThatCannotLoadReportsAnError) {
    auto view = views->create();
    std::string error;
    view->setHandlers({[] {}, [&](const std::string& reason) { error = reason; }, nullptr});
    view->setRect({20, 20, 600, 500});
    view->attach();
    const ClosedPort closed;
    view->load("http://127.0.0.1:" + std::to_string(closed.port()) + "/");
    // Any non-empty reason will do; its wording is left open.
    ASSERT_TRUE(spinUntil([&] { return !error.empty(); }));
}

}  // namespace
}  // namespace kelvorn::testing
