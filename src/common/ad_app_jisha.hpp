// The promotion's web view: the maker's recommendation page filling the
// overlay's panel. It shows a page at once when the last load was good; a
// failure is retried at the next start, and a completion is always weighed;
// hidden, its view is detached from the screen with an empty rectangle.
#pragma once

#include <string>

#include "common/overlay_web_ad.hpp"

namespace kelvorn::game {

class AdAppJisha : public OverlayWebAd {
  public:
    AdAppJisha(AdOverlay& oya2, AdScreen screen, std::string address);

    // The view's rectangle, the shell's vertical position added; the view stays detached.
    void _set(double x, double y, double width, double height, double shellY);
    void _start() override;
    void _stop() override;

  private:
    void hide() override;
};

}  // namespace kelvorn::game
