// Remote notifications (iOS) and the app descriptor.
#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace kelvorn::platform {

// A notification that arrived while the app runs.
struct RemoteNotification {
    std::string kind;   // e.g. "notification"
    std::string flags;  // how it arrived, e.g. "alert,sound"
    std::vector<std::pair<std::string, std::string>> payload;
};

struct NotificationHandlers {
    std::function<void(const std::string& deviceToken)> onToken;
    std::function<void(const RemoteNotification& notification)> onNotification;
    std::function<void(const std::string& level, const std::string& code)> onStatus;
};

class RemoteNotifications {
  public:
    virtual ~RemoteNotifications() = default;
    virtual bool supported() const = 0;
    // Styles the device offers, e.g. "alert", "badge", "sound".
    virtual std::vector<std::string> supportedStyles() const = 0;
    virtual void subscribe(const std::vector<std::string>& styles,
                           NotificationHandlers handlers) = 0;
    virtual void unsubscribe() = 0;
    // The app descriptor as text; empty when there is none.
    virtual std::string appDescriptor() const = 0;
};

}  // namespace kelvorn::platform
