// The interstitial: a framed ad panel with a close button, shown over the
// game between scenes and when the app comes back to the foreground. Two
// banner objects keep the same page loaded in the background, so that a
// ready ad shows at once; every 100 seconds the older of the two is loaded
// afresh. When it shows is the shell's decision: it counts scene starts in
// `interCnt`, asks sinsaCheck(), and calls _start() and _stop().
//
// The clip stays at (0, 0) of the shell; its visibility follows `dispFlg`.
#pragma once

#include <memory>
#include <string>

#include "common/ad.hpp"
#include "runtime/movie_clip.hpp"
#include "runtime/timer.hpp"

namespace kelvorn::game {

class Main;

class InterAdMC : public MovieClip {
  public:
    static constexpr int AD_NO = 999;
    static constexpr int RELOAD_SEC = 3600;
    static constexpr double REFRESH_MS = 100000;

    InterAdMC(Main& main, std::string url);

    // Shows a ready ad over everything; false when neither banner object has one.
    bool _start();
    // Takes it off the screen and leaves the footer banner paused (a scene change).
    void _stop();
    // Takes it off the screen and resumes the footer banner (the close button).
    void _stop_and_ad_active();
    void interAdCntClear() { interCnt = 0; }
    // Whether the footer banner has had a good page in this run; once true it stays so.
    bool sinsaCheck();

    const std::string url;
    std::unique_ptr<Ad> ad1, ad2;
    // The one chosen at the last start.
    Ad* ad = nullptr;
    int dispFlg = 0;
    // Scene starts since the interstitial was last shown or stopped.
    int interCnt = 0;
    int checkOKFlg = 0;

  private:
    void closeOverlays();
    void refreshOlder();
    void _tap(const TouchEvent& event);

    Main& main_;
    DisplayObject& closeBtn_;
    Timer timer_;
};

}  // namespace kelvorn::game
