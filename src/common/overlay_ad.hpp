// The full-screen ad overlay and the in-house promotion overlay.
//
// Not built yet: both keep the interface the shell calls, park themselves
// off-screen and log each call to the debug log.
#pragma once

#include <string>

#include "runtime/container.hpp"

namespace kelvorn::game {

class Main;

class OverlayAd : public Container {
  public:
    OverlayAd(Main& main, std::string role);
    void _start();
    // Whether its ad is showing now.
    bool adRunning() const { return adRunning_; }
    // Ends a running ad and parks the overlay off-screen.
    void stopAd();

  protected:
    void note(const std::string& call) const;
    Main& main_;
    std::string role_;
    bool adRunning_ = false;
};

class AdZengamen : public OverlayAd {
  public:
    AdZengamen(Main& main, std::string domain, int appID, std::string vNo);
};

class AdAppJisha : public OverlayAd {
  public:
    AdAppJisha(Main& main, std::string domain, int appID, std::string vNo, int kind);
};

}  // namespace kelvorn::game
