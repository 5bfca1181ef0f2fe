// A banner ad: one page of the maker's web service in a web view laid over
// the game, kept fresh by a reload timer. The page's title tells whether an
// ad came; the owner hears with every change whether the slot shows
// (callBackAdOK / callBackAdNG with the ad number), and links tapped on the
// ad open in the system browser.
//
// The web view lives as long as the object and is never closed: shown at the
// slot's rectangle, or parked above the screen (y = -1000, and detached) with
// its page kept, so that a loaded ad can come back at once.
//
// Flags, as the owner and the interstitial read them:
//   StartFlg 1 while a caller wants the ad on screen;
//   compFlg  1 once the current page has loaded and passed the title test;
//   ngFlg    99 nothing loaded yet, 0 good or loading, 1 failed.
// A good page is replaced every reload_sec seconds; a failed one is retried
// 10 seconds after its load began, while the ad is wanted. The timer counts
// nothing while the app is paused.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "common/ad_owner.hpp"
#include "common/ad_placement.hpp"
#include "common/ad_screen.hpp"
#include "runtime/timer.hpp"

namespace kelvorn::game {

class Ad {
  public:
    // Creates the web view on the screen; no load starts yet. `logName`
    // names the object in the debug log.
    Ad(AdOwner& oya, AdScreen screen, const std::string& address, int AdNo, std::string logName);
    ~Ad();
    Ad(const Ad&) = delete;
    Ad& operator=(const Ad&) = delete;

    // The placement family (ad_placement.hpp): each places the banner for the
    // screen's shape with a reload period; the `_setOnly` forms never load.
    void _setStageHeader(int reloadSec);
    void _setStageFotter(int reloadSec);
    void _setDisplayHeader(int reloadSec);
    void _setDisplayFotter(int reloadSec);
    void _setDisplayFotter2(int reloadSec);
    void _setDisplayBanner(int y, int reloadSec);
    void _setOnlyStageHeader(int reloadSec);
    void _setOnlyStageFotter(int reloadSec);
    void _setOnlyDisplayHeader(int reloadSec);
    void _setOnlyDisplayFotter(int reloadSec);
    void _setOnlyDisplayBanner(int y, int reloadSec);

    // Places the banner, and loads when nothing good is loaded or the page is due.
    void _set(int x, int y, int width, int height, int reloadSec);
    // Places the banner: shown there when wanted and good, else parked.
    void _setOnly(int x, int y, int width, int height, int reloadSec);
    void _reload();
    void _start();
    void _stop();
    // Pause (the app in the background, or an overlay over the game) and resume.
    void _chudan();
    void _onActive();
    // Another page, taken as given (no version appended), loaded at once.
    void _changeURl(const std::string& address);

    std::unique_ptr<platform::WebView> webView;
    std::string adUrl;
    std::string adUrl_ram;
    int adX = 0, adY = 0, adW = 0, adH = 0;
    int reload_sec = 0;
    const int reload_sec_ng = 10;
    int timerCnt = 0;
    std::unique_ptr<Timer> timer;
    int timerFlg = 0;
    int StartFlg = 0;
    int compFlg = 0;
    int ngFlg = 99;
    // When the last good page came, in whole seconds of Unix time; 0 before any.
    std::int64_t timeStamp = 0;
    const int AdNo;

  private:
    void place(AdPlace where, int reloadSec, bool load, int bannerY = 0);
    void beginLoad();
    void show();
    void park();
    void reportShown();
    void reportHidden();
    void onComplete();
    void onError(const std::string& reason);
    bool onLocationChanging(const std::string& target);
    void onTimer();
    void note(const char* call) const;

    AdOwner& oya_;
    AdScreen screen_;
    std::string logName_;
    // A load is on its way: what the view reports otherwise (the end of a
    // load it was told to drop, say) is not this object's page.
    bool loading_ = false;
};

}  // namespace kelvorn::game
