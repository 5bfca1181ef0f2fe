// Remote notifications do not reach a desktop: the game sees an unsupported
// device and never subscribes.
#pragma once

#include <string>
#include <vector>

#include "runtime/platform/notifications.hpp"

namespace kelvorn::desktop {

class DesktopNotifications final : public platform::RemoteNotifications {
  public:
    bool supported() const override { return false; }
    std::vector<std::string> supportedStyles() const override { return {}; }
    void subscribe(const std::vector<std::string>&, platform::NotificationHandlers) override {}
    void unsubscribe() override {}
    std::string appDescriptor() const override { return {}; }
};

}  // namespace kelvorn::desktop
