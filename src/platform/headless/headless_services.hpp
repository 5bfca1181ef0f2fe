// The headless platform's display, lifecycle, browser, offline network and
// notification services. Without a network, web requests and page fetches
// answer with an error notice between frames, as a device offline would.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "platform/curl/page_fetch.hpp"
#include "platform/notices/notice_queue.hpp"
#include "runtime/platform/display.hpp"
#include "runtime/platform/lifecycle.hpp"
#include "runtime/platform/notifications.hpp"
#include "runtime/platform/web_request.hpp"
#include "runtime/platform/web_view.hpp"

namespace kelvorn::headless {

using platform::NoticeQueue;

class HeadlessDisplay final : public platform::Display {
  public:
    double frameRate() const override { return frameRate_; }
    void setFrameRate(double fps) override { frameRate_ = fps; }
    // The virtual display never drops a frame.
    double measuredFrameRate() const override { return frameRate_; }

  private:
    double frameRate_ = 24;
};

class HeadlessLifecycle final : public platform::Lifecycle {
  public:
    void setHandlers(platform::LifecycleHandlers handlers) override {
        handlers_ = std::move(handlers);
    }
    void endProcess() override { ended_ = true; }
    void setKeepAwake(bool keepAwake) override { keepAwake_ = keepAwake; }
    bool keepAwake() const override { return keepAwake_; }

    bool ended() const { return ended_; }
    void activate();
    void deactivate();
    void exit();

  private:
    platform::LifecycleHandlers handlers_;
    bool ended_ = false;
    bool keepAwake_ = false;
};

// The system browser as tests and scripts see it: every address it is asked
// to open is recorded with whether the desktop's browser would have opened
// it (the same check), and nothing is opened.
class RecordingBrowser final : public platform::Browser {
  public:
    struct Request {
        std::string address;
        bool opened = false;
    };
    bool open(const std::string& address) override;

    const std::vector<Request>& requests() const { return requests_; }
    // The requests made since the last call.
    std::vector<Request> takeNewRequests();

  private:
    std::vector<Request> requests_;
    std::size_t taken_ = 0;
};

class UnavailableWebRequests final : public platform::WebRequests, public platform::PageFetcher {
  public:
    explicit UnavailableWebRequests(NoticeQueue& notices) : notices_(notices) {}
    platform::RequestId get(const std::string& address,
                            platform::WebRequestHandlers handlers) override;
    platform::RequestId fetchPage(const std::string& address, const platform::PageLimits& limits,
                                  platform::PageHandlers handlers) override;
    void cancel(platform::RequestId request) override;

  private:
    platform::RequestId failLater(const std::string& address,
                                  std::function<void(const std::string&)> onError);

    NoticeQueue& notices_;
    platform::RequestId next_ = 1;
    std::vector<platform::RequestId> cancelled_;
};

// Remote notifications as an iOS device has them, or none at all. After a
// subscription the device token arrives between frames; tests and the
// driver can raise notifications and status notices.
class HeadlessNotifications final : public platform::RemoteNotifications {
  public:
    HeadlessNotifications(NoticeQueue& notices, bool supported, std::string descriptor)
        : notices_(notices), supported_(supported), descriptor_(std::move(descriptor)) {}

    bool supported() const override { return supported_; }
    std::vector<std::string> supportedStyles() const override;
    void subscribe(const std::vector<std::string>& styles,
                   platform::NotificationHandlers handlers) override;
    void unsubscribe() override { subscribed_ = false; }
    std::string appDescriptor() const override { return descriptor_; }

    bool subscribed() const { return subscribed_; }
    int subscriptions() const { return subscriptions_; }
    void raiseNotification(const platform::RemoteNotification& notification);
    void raiseStatus(const std::string& level, const std::string& code);
    // The token the device reports: the same on every run.
    static std::string deviceToken();

  private:
    NoticeQueue& notices_;
    bool supported_;
    std::string descriptor_;
    platform::NotificationHandlers handlers_;
    bool subscribed_ = false;
    int subscriptions_ = 0;
};

}  // namespace kelvorn::headless
