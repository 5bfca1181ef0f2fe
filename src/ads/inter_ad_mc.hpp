// The interstitial shown between scenes.
//
// Not built yet: it keeps the counter and check the shell uses, stays
// invisible (it has nothing to show) and logs each call to the debug log.
#pragma once

#include <string>

#include "runtime/container.hpp"

namespace kelvorn::game {

class Main;

class InterAdMC : public Container {
  public:
    InterAdMC(Main& main, std::string url);

    // Gate passes since the last interstitial attempt.
    int interCnt = 0;
    // Whether the footer banner has loaded successfully at least once in this run.
    bool sinsaCheck() const;
    void _start();
    void _stop();

    const std::string url;

  private:
    Main& main_;
};

}  // namespace kelvorn::game
