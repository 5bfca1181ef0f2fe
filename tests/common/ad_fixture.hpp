// One banner ad on scripted web views, a clock the test moves, and an owner
// that records the callbacks.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "common/ad.hpp"
#include "fake_web_views.hpp"
#include "platform/headless/virtual_clock.hpp"

namespace kelvorn::game::testing {

using kelvorn::testing::FakeBrowser;
using kelvorn::testing::FakeWebView;
using kelvorn::testing::FakeWebViews;

class RecordingOwner final : public AdOwner {
  public:
    void callBackAdOK(int AdNo) override { calls.push_back("OK" + std::to_string(AdNo)); }
    void callBackAdNG(int AdNo) override { calls.push_back("NG" + std::to_string(AdNo)); }
    // The callbacks since the last take.
    std::vector<std::string> take() { return std::exchange(calls, {}); }
    // The last callback since the last take; "" if none.
    std::string last() {
        const auto taken = take();
        return taken.empty() ? "" : taken.back();
    }
    std::vector<std::string> calls;
};

inline constexpr const char* kAddress = "http://svc.test/ad/kelvorn/kelvorn_fotter.php?app_id=24";
inline constexpr const char* kDescriptor =
    "<?xml version=\"1.0\"?><application xmlns=\"https://kelvorn.example/ns/application/32.0\">"
    "</application>";
inline constexpr double kParkedY = -1000;

class AdFixture : public ::testing::Test {
  protected:
    headless::VirtualClock clock;
    TimerScheduler timers{clock};
    FakeWebViews views;
    FakeBrowser browser;
    RecordingOwner owner;
    std::unique_ptr<Ad> ad;

    void SetUp() override { make(); }

    void make(int screenX = 640, int screenY = 960) {
        platform::DeviceInfo device;
        device.screenResolutionX = screenX;
        device.screenResolutionY = screenY;
        ad.reset();
        ad = std::make_unique<Ad>(owner,
                                  AdScreen{views, browser, timers, clock, device, kDescriptor},
                                  kAddress, 7, "ad_test");
    }
    FakeWebView& view() { return FakeWebView::of(*ad->webView); }
    int loads() { return static_cast<int>(view().loads().size()); }
    // Above the screen and off it.
    bool parked() { return view().rect().y == kParkedY && !view().attached(); }
    bool shown() { return view().rect().y != kParkedY && view().attached(); }

    // Time passing with the display running at 24 frames a second.
    void seconds(double s) {
        const int frames = static_cast<int>(s * 24 + 0.5);
        for (int i = 0; i < frames; ++i) {
            clock.advanceFrame();
            timers.fireDue(++tick_);
        }
    }
    // A banner placed as the game does it, wanted on screen, with a good page.
    void showGoodPage() {
        ad->_setDisplayFotter(40);
        ad->_start();
        view().finish("おすすめ");
        owner.take();
    }

  private:
    std::uint64_t tick_ = 0;
};

}  // namespace kelvorn::game::testing
