// The footer banner: a web-view ad along the bottom of the visible display.
//
// Not built yet: this keeps the interface the shell and scenes call and logs
// each call to the debug log, so the calls can be checked.
#pragma once

#include <string>

namespace kelvorn::game {

class Main;

class Ad {
  public:
    Ad(Main& main, std::string url, int adNo);

    // Places the banner along the bottom of the visible display, reloading every `seconds`.
    void _setDisplayFotter(int seconds);
    void _start();
    void _stop();
    // Pauses and resumes the reload timer.
    void _chudan();
    void _onActive();
    // Whether a page has loaded successfully at least once in this run.
    bool loadedOnce() const { return loadedOnce_; }
    // A page of the banner has loaded.
    void _onLoadComplete();

    int StartFlg = 0;
    int compFlg = 0;
    int ngFlg = 0;
    const std::string url;
    const int adNo;

  private:
    void note(const std::string& call) const;
    Main& main_;
    bool loadedOnce_ = false;
};

}  // namespace kelvorn::game
