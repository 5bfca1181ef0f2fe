// The full-screen ad's web view: a 480 x 400 page in the middle of the
// screen. It shows a page at once when one has passed the title test; once a
// load has failed it takes no later completion; hidden, its view waits
// above the screen (y = -1000, detached) and its load is stopped.
#pragma once

#include <string>

#include "common/overlay_web_ad.hpp"

namespace kelvorn::game {

class AdZengamen : public OverlayWebAd {
  public:
    static constexpr int AD_W = 480;
    static constexpr int AD_H = 400;

    AdZengamen(AdOverlay& oya2, AdScreen screen, const std::string& domain, int appID,
               const std::string& vNo);

    // The page's top left corner; the view waits parked above it.
    void _set(int x, int y);
    void _start() override;
    void _stop() override;

  private:
    void hide() override;
};

}  // namespace kelvorn::game
