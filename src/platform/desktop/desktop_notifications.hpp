// Remote notifications do not reach a desktop: the game sees an unsupported
// device and never subscribes. The app descriptor is the one shipped with the
// assets, as on every platform: the ads ask for pages by the runtime version
// it names.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "runtime/platform/notifications.hpp"

namespace kelvorn::desktop {

class DesktopNotifications final : public platform::RemoteNotifications {
  public:
    explicit DesktopNotifications(std::string descriptor) : descriptor_(std::move(descriptor)) {}
    bool supported() const override { return false; }
    std::vector<std::string> supportedStyles() const override { return {}; }
    void subscribe(const std::vector<std::string>&, platform::NotificationHandlers) override {}
    void unsubscribe() override {}
    std::string appDescriptor() const override { return descriptor_; }

  private:
    std::string descriptor_;
};

}  // namespace kelvorn::desktop
