// Opens ad links in the system browser: only well-formed http: and https:
// addresses (see platform/web/browsable_address.hpp); everything else is refused and
// logged. The launcher is injectable so that tests record instead of
// opening a browser.
#pragma once

#include <functional>
#include <string>

#include "runtime/platform/web_view.hpp"

namespace kelvorn::desktop {

class DesktopBrowser final : public platform::Browser {
  public:
    // Returns whether the address was handed on.
    using Launcher = std::function<bool(const std::string& address)>;

    // The default launcher is GIO's (gio_uri_launcher.hpp).
    DesktopBrowser();
    explicit DesktopBrowser(Launcher launcher);

    bool open(const std::string& address) override;

  private:
    const Launcher launcher_;
};

}  // namespace kelvorn::desktop
