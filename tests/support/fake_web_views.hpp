// Web views and a system browser that the test drives: a view records what
// it is asked to do, and the test says when and how a load ends (a title, or
// an error) and which links the player taps. Nothing happens by itself.
#pragma once

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "runtime/platform/web_view.hpp"

namespace kelvorn::testing {

class FakeWebViews;

class FakeWebView final : public platform::WebView {
  public:
    explicit FakeWebView(FakeWebViews& owner) : owner_(owner) {}
    ~FakeWebView() override;
    static FakeWebView& of(platform::WebView& view) { return static_cast<FakeWebView&>(view); }

    void setHandlers(platform::WebViewHandlers handlers) override {
        handlers_ = std::move(handlers);
    }
    void load(const std::string& address) override;
    void stop() override;
    void setRect(const platform::ViewRect& rect) override { rect_ = rect; }
    platform::ViewRect rect() const override { return rect_; }
    void attach() override { attached_ = true; }
    void detach() override { attached_ = false; }
    bool attached() const override { return attached_; }
    std::string title() const override { return title_; }
    std::string location() const override { return location_; }

    // The load on its way ends with a page of that title.
    void finish(const std::string& title);
    // The load on its way fails.
    void fail(const std::string& reason = "no network");
    // The player taps a link to `target`; true when the view follows it.
    bool tap(const std::string& target);

    const std::vector<std::string>& loads() const { return loads_; }
    bool loading() const { return loading_; }
    int stops() const { return stops_; }

    // Faults: load() or stop() throw; stop() reports the dropped load as
    // failed, as some engines do.
    bool throwOnLoad = false;
    bool throwOnStop = false;
    bool stopReportsError = false;

  private:
    FakeWebViews& owner_;
    platform::WebViewHandlers handlers_;
    platform::ViewRect rect_;
    bool attached_ = false;
    bool loading_ = false;
    int stops_ = 0;
    std::string title_;
    std::string location_;
    std::vector<std::string> loads_;
};

class FakeWebViews final : public platform::WebViews {
  public:
    bool available() const override { return !unavailable; }
    std::unique_ptr<platform::WebView> create() override;

    // Every view alive, in the order made.
    std::vector<FakeWebView*> views;
    // Like a device without web views: nothing can load.
    bool unavailable = false;
};

// Opens web addresses by recording them, and refuses the rest, as the
// platform's browser does.
class FakeBrowser final : public platform::Browser {
  public:
    bool open(const std::string& address) override;
    std::vector<std::string> opened;
    std::vector<std::string> refused;
};

}  // namespace kelvorn::testing
