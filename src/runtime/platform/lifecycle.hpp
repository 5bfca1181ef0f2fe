// The app's lifecycle as the operating system sees it.
#pragma once

#include <functional>

namespace kelvorn::platform {

struct LifecycleHandlers {
    std::function<void()> onActivate;
    std::function<void()> onDeactivate;
    std::function<void()> onExit;
};

class Lifecycle {
  public:
    virtual ~Lifecycle() = default;
    // Replaces the handlers; notices arrive on the game thread between frames.
    virtual void setHandlers(LifecycleHandlers handlers) = 0;
    // Asks the platform to end the process once the current notice returns.
    virtual void endProcess() = 0;
    virtual void setKeepAwake(bool keepAwake) = 0;
    virtual bool keepAwake() const = 0;
};

}  // namespace kelvorn::platform
