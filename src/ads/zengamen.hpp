// The full-screen ad: a dimmed screen with the ad page in the middle, in a
// frame whose close button appears only once the page has come. The shell
// starts it on the first title of a run. A page slower than 3 seconds is
// given up (the next start tries again); a failed page is never shown again
// while the app runs.
//
// `stat`: 0 not shown yet or given up, 2 page shown at least once, 9 failed.
// Between uses the overlay waits parked at (-3000, -3000).
#pragma once

#include <memory>
#include <string>

#include "common/ad_screen.hpp"
#include "common/ad_zengamen.hpp"
#include "runtime/movie_clip.hpp"
#include "runtime/timer.hpp"

namespace kelvorn::game {

class Main;

class Zengamen : public MovieClip, public AdOverlay {
  public:
    static constexpr double TIME_OUT_MS = 3000;
    static constexpr double PARKED = -3000;

    // `kind` 0 or 1 frames the page in the game's wood, others in red lacquer.
    Zengamen(Main& oya, AdScreen screen, const std::string& domain, int appID,
             const std::string& vNo, int kind = 1);

    void _start();
    void _complete() override;
    void _error() override;
    // Closes it: the close button's call (flag 0), and the interstitial's.
    void call_zengamen_stop(int flg);

    std::unique_ptr<AdZengamen> adZengamen;
    int stat = 0;
    int timerFlg = 0;

  private:
    void _close_btn(const TouchEvent& event);
    void onTimeOut();
    void giveUp();
    void arm();
    void disarm();
    void park();

    Main& oya_;
    MovieClip& haikei_;
    DisplayObject& loading_;
    Timer timer_;
};

}  // namespace kelvorn::game
