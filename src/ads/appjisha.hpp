// The in-house promotion: a panel over the whole visible screen with the
// maker's recommendation page in a large web view, under a heading and a
// close button. The "osusume" buttons open it, after the shell's
// call_appJisha_start(). A page that does not come leaves the panel up with
// its loading indicator until the player closes it; the next start loads
// again. There is no time-out.
//
// `stat`: 0 initial, 2 page shown, 9 failed. Between uses the panel waits
// parked at (-3000, -3000).
#pragma once

#include <memory>
#include <string>

#include "common/ad_app_jisha.hpp"
#include "common/ad_screen.hpp"
#include "runtime/movie_clip.hpp"

namespace kelvorn::game {

class Main;

class Appjisha : public MovieClip, public AdOverlay {
  public:
    static constexpr double PARKED = -3000;
    // The width the page is always asked for, whatever the view's.
    static constexpr int PAGE_WIDTH = 620;

    // `kind` changes nothing. The pictures go into the holders haikei,
    // close_btn and moji.
    Appjisha(Main& oya, AdScreen screen, const std::string& domain, int appID,
             const std::string& vNo, int kind, DisplayObjectPtr haikeiPicture,
             DisplayObjectPtr closePicture, DisplayObjectPtr mojiPicture);

    void _start();
    void _complete() override;
    void _error() override;
    // Closes it: the close button's call (flag 0), and the interstitial's.
    void call_stop(int flg);

    // Named so in both overlays: the shell reads StartFlg and stops it through it.
    std::unique_ptr<AdAppJisha> adZengamen;
    int stat = 0;
    int displayWidth = 640;
    int displaynHeight = 960;

  private:
    void fitToScreen();
    void _close_btn(const TouchEvent& event);
    void park();

    Main& oya_;
    Container& closeBtn_;
    Container& moji_;
    DisplayObject& in_;
    DisplayObject& loading_;
};

}  // namespace kelvorn::game
