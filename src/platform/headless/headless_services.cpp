#include "platform/headless/headless_services.hpp"

#include <algorithm>

#include "platform/logging/address_for_log.hpp"
#include "runtime/debug_log.hpp"

namespace kelvorn::headless {

void HeadlessLifecycle::activate() {
    if (handlers_.onActivate) handlers_.onActivate();
}

void HeadlessLifecycle::deactivate() {
    if (handlers_.onDeactivate) handlers_.onDeactivate();
}

void HeadlessLifecycle::exit() {
    if (handlers_.onExit) handlers_.onExit();
    ended_ = true;
}

namespace {

class UnavailableWebView final : public platform::WebView {
  public:
    explicit UnavailableWebView(NoticeQueue& notices) : notices_(notices) {}
    ~UnavailableWebView() override { *alive_ = false; }

    void setHandlers(platform::WebViewHandlers handlers) override {
        handlers_ = std::move(handlers);
    }
    void load(const std::string& address) override {
        location_ = address;
        notices_.post([this, alive = alive_] {
            if (*alive && handlers_.onError)
                handlers_.onError("web views are unavailable on this platform");
        });
    }
    void stop() override {}
    void setRect(const platform::ViewRect& rect) override { rect_ = rect; }
    platform::ViewRect rect() const override { return rect_; }
    void attach() override { attached_ = true; }
    void detach() override { attached_ = false; }
    bool attached() const override { return attached_; }
    std::string title() const override { return {}; }
    std::string location() const override { return location_; }

  private:
    NoticeQueue& notices_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
    platform::WebViewHandlers handlers_;
    platform::ViewRect rect_;
    bool attached_ = false;
    std::string location_;
};

}  // namespace

std::unique_ptr<platform::WebView> UnavailableWebViews::create() {
    return std::make_unique<UnavailableWebView>(notices_);
}

bool LoggingBrowser::open(const std::string& address) {
    const bool web = address.rfind("http://", 0) == 0 || address.rfind("https://", 0) == 0;
    debugLog((web ? "browser: open " : "browser: refused ") + platform::addressForLog(address));
    if (web) opened.push_back(address);
    return web;
}

platform::RequestId UnavailableWebRequests::get(const std::string& address,
                                                platform::WebRequestHandlers handlers) {
    const platform::RequestId id = next_++;
    debugLog("request: " + platform::addressForLog(address) + " (no network on this platform)");
    notices_.post([this, id, handlers = std::move(handlers)] {
        const auto it = std::find(cancelled_.begin(), cancelled_.end(), id);
        if (it != cancelled_.end()) {
            cancelled_.erase(it);
            return;
        }
        if (handlers.onError) handlers.onError("no network on this platform");
    });
    return id;
}

void UnavailableWebRequests::cancel(platform::RequestId request) {
    cancelled_.push_back(request);
}

std::vector<std::string> HeadlessNotifications::supportedStyles() const {
    if (!supported_) return {};
    return {"alert", "badge", "sound"};
}

void HeadlessNotifications::subscribe(const std::vector<std::string>&,
                                      platform::NotificationHandlers handlers) {
    if (!supported_) return;
    handlers_ = std::move(handlers);
    subscribed_ = true;
    ++subscriptions_;
    notices_.post([this] {
        if (subscribed_ && handlers_.onToken) handlers_.onToken(deviceToken());
    });
}

void HeadlessNotifications::raiseNotification(const platform::RemoteNotification& notification) {
    if (subscribed_ && handlers_.onNotification) handlers_.onNotification(notification);
}

void HeadlessNotifications::raiseStatus(const std::string& level, const std::string& code) {
    if (subscribed_ && handlers_.onStatus) handlers_.onStatus(level, code);
}

std::string HeadlessNotifications::deviceToken() {
    // 32 bytes as hex, like a device token; fixed so that runs repeat.
    std::string token;
    std::uint32_t x = 0x6b656c76;
    for (int i = 0; i < 32; ++i) {
        x = x * 1664525u + 1013904223u;
        static constexpr char kHex[] = "0123456789abcdef";
        token += kHex[(x >> 28) & 15];
        token += kHex[(x >> 24) & 15];
    }
    return token;
}

}  // namespace kelvorn::headless
