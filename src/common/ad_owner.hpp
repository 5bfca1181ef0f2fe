// What every web-view ad reports to and asks of its owner, the shell.
#pragma once

namespace kelvorn::game {

class AdOwner {
  public:
    virtual ~AdOwner() = default;
    // Whether the slot of ad number `AdNo` shows a page now.
    virtual void callBackAdOK(int AdNo) = 0;
    virtual void callBackAdNG(int AdNo) = 0;

    // 1 while the app is paused in the background: the ads' timers do nothing then.
    int chudanFlg = 0;
};

}  // namespace kelvorn::game
