// The audio, web request and browser services of the desktop, made once for the run.
#pragma once

#include <memory>
#include <string>

#include "platform/desktop/desktop_app.hpp"

namespace kelvorn::desktop {

// Process-wide set-up of the libraries behind the services; first thing in main().
class ServicesGlobal {
  public:
    ServicesGlobal();
    ~ServicesGlobal();
    ServicesGlobal(const ServicesGlobal&) = delete;
    ServicesGlobal& operator=(const ServicesGlobal&) = delete;
};

class DesktopServiceSet {
  public:
    // `soundRoot` is where the generated sounds/ folder is.
    explicit DesktopServiceSet(const std::string& soundRoot);
    ~DesktopServiceSet();
    DesktopServices view();

  private:
    struct Parts;
    std::unique_ptr<Parts> parts_;
};

}  // namespace kelvorn::desktop
