// Registration for remote notifications on iOS: subscribes through the
// platform's notifications and reports the device token to the push
// registration service, tagged with the app's push identifier and the
// notification environment named in the app descriptor.
#pragma once

#include <string>

#include "runtime/platform/clock.hpp"
#include "runtime/platform/notifications.hpp"
#include "runtime/platform/web_request.hpp"
#include "runtime/text_field.hpp"

namespace kelvorn::game {

class NxPushIOS {
  public:
    NxPushIOS(platform::RemoteNotifications& notifications, platform::WebRequests& requests,
              const platform::Clock& clock, std::string pushHost, std::string app_id,
              std::string client_id);

    void _regist();

    // "production", "development", or empty when the descriptor names neither.
    static std::string environmentOf(const std::string& descriptor);

    const std::string app_id;
    const std::string client_id;
    std::string apn_div;
    // When attached, every log line is appended to it; the game attaches none.
    TextField* log = nullptr;
    double regDate = 0;

  private:
    void write(const std::string& line);
    void tokenHandler(const std::string& token);
    void notificationHandler(const platform::RemoteNotification& notification);
    void statusHandler(const std::string& level, const std::string& code);

    platform::RemoteNotifications& notifications_;
    platform::WebRequests& requests_;
    const platform::Clock& clock_;
    std::string pushHost_;
    bool hasNotifier_ = false;
};

}  // namespace kelvorn::game
