// The web-view part of an overlay (the full-screen ad, the promotion): one
// page in a web view that the overlay shows on its panel, telling the overlay
// whether the page came (_complete) or not (_error). The two kinds differ in
// when they show a page at once, how they hide it and how they take a
// completed load after a failure (ad_zengamen.hpp, ad_app_jisha.hpp).
#pragma once

#include <memory>
#include <string>

#include "common/ad_screen.hpp"

namespace kelvorn::game {

// What an overlay hears from its web-view part.
class AdOverlay {
  public:
    virtual ~AdOverlay() = default;
    virtual void _complete() = 0;
    virtual void _error() = 0;
};

class OverlayWebAd {
  public:
    // `address` already carries everything but the cache-breaker.
    OverlayWebAd(AdOverlay& oya2, AdScreen screen, std::string address, std::string logName);
    virtual ~OverlayWebAd();
    OverlayWebAd(const OverlayWebAd&) = delete;
    OverlayWebAd& operator=(const OverlayWebAd&) = delete;

    virtual void _start() = 0;
    virtual void _stop() = 0;

    std::unique_ptr<platform::WebView> webView;
    std::string adUrl;
    std::string adUrl_ram;
    int adX = 0, adY = 0, adW = 0, adH = 0;
    int StartFlg = 0;
    int compFlg = 0;
    int ngFlg = 99;

  protected:
    // A load with a fresh cache-breaker; false when it cannot be started.
    bool loadAfresh();
    // Stops the load on its way, if any; the view's report that it failed is ignored.
    void dropLoad();
    // Attaches the view and shows it at its rectangle.
    void show();
    // The loaded page's title says no ad.
    bool noAd() const;

    // Takes the view off the screen, each kind in its own way.
    virtual void hide() = 0;
    // A start whose load could not begin: the overlay hears of the failure.
    void startFailed();

    AdOverlay& oya2;
    const std::string logName_;

  private:
    void onComplete();
    void onError();
    bool onLocationChanging(const std::string& target);

    AdScreen screen_;
    bool loading_ = false;
    bool dropped_ = false;
};

}  // namespace kelvorn::game
