// A launched game whose web views and browser the test drives: every ad page
// loads until the test finishes or fails it.
#pragma once

#include "fake_web_views.hpp"
#include "shell_fixture.hpp"

namespace kelvorn::game::testing {

using kelvorn::testing::FakeBrowser;
using kelvorn::testing::FakeWebView;
using kelvorn::testing::FakeWebViews;

class WebFixture : public ShellFixture {
  protected:
    FakeWebViews webViews;
    FakeBrowser browser;

    platform::Platform& services() override {
        const platform::Platform& p = platform->services();
        services_ = std::make_unique<platform::Platform>(
            platform::Platform{p.clock, p.display, p.lifecycle, p.audio, p.storage, webViews,
                               browser, p.requests, p.notifications, p.device});
        return *services_;
    }

    // A launch on a device that never ran the game.
    void freshLaunch(const std::string& device = "android") {
        quit();
        fs::remove_all(dir);
        launch(device);
    }

    static FakeWebView& viewOf(const std::unique_ptr<platform::WebView>& view) {
        return FakeWebView::of(*view);
    }
    FakeWebView& footer() { return viewOf(main->ad_fotter->webView); }
    FakeWebView& fullScreen() { return viewOf(main->ad_zengamen->adZengamen->webView); }
    FakeWebView& promotion() { return viewOf(main->ad_appJisha->adZengamen->webView); }
    FakeWebView& inter1() { return viewOf(main->interAdMC->ad1->webView); }
    FakeWebView& inter2() { return viewOf(main->interAdMC->ad2->webView); }

    // Above the screen and off it (an overlay's page may also be parked
    // with an empty rectangle).
    static bool parked(const FakeWebView& view) {
        return !view.attached() && (view.rect().y == -1000 || view.rect().width == 0);
    }
    // Whether the page shows in the view at that rectangle.
    static bool showsAt(const FakeWebView& view, platform::ViewRect r) {
        const platform::ViewRect v = view.rect();
        return view.attached() && v.x == r.x && v.y == r.y && v.width == r.width &&
               v.height == r.height;
    }

  private:
    std::unique_ptr<platform::Platform> services_;
};

}  // namespace kelvorn::game::testing
