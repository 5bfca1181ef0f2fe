#include "ads/zengamen.hpp"

#include <exception>

#include "runtime/debug_log.hpp"
#include "shell/main.hpp"

namespace kelvorn::game {

Zengamen::Zengamen(Main& oya, AdScreen screen, const std::string& domain, int appID,
                   const std::string& vNo, int kind)
    : MovieClip(oya.library(), "Zengamen"),
      oya_(oya),
      haikei_(require<MovieClip>("haikei")),
      loading_(require("loading")),
      timer_(screen.timers, TIME_OUT_MS, 1) {
    setName("ad_zengamen");
    adZengamen = std::make_unique<AdZengamen>(*this, screen, domain, appID, vNo);
    haikei_.gotoAndStop(kind == 0 || kind == 1 ? 1 : 2);
    haikei_.require("close_btn").onTouchDown().attach(this, &Zengamen::_close_btn);
    timer_.onTimer().attach(this, &Zengamen::onTimeOut);
    haikei_.visible = false;
    park();
    adZengamen->_set(80, 283);
    debugLog("ad_zengamen.created " + adZengamen->adUrl);
}

void Zengamen::park() {
    x = PARKED;
    y = PARKED;
}

void Zengamen::arm() {
    timer_.reset();
    timer_.start();
    timerFlg = 1;
}

void Zengamen::disarm() {
    timer_.stop();
    timerFlg = 0;
}

// The time-out is armed before the page is asked for: a page that comes at
// once disarms it again.
void Zengamen::_start() {
    debugLog("ad_zengamen._start()");
    haikei_.visible = false;
    if (parent() != nullptr) parent()->bringToTop(*this);
    if (stat == 9) return;
    x = 0;
    y = 0;
    if (stat == 2) {
        adZengamen->_start();
        return;
    }
    loading_.visible = true;
    arm();
    adZengamen->_start();
}

void Zengamen::_complete() {
    haikei_.visible = true;
    disarm();
    loading_.visible = false;
    stat = 2;
    x = 0;
    y = 0;
    oya_.call_zengamen_ok();
}

void Zengamen::_error() {
    stat = 9;
    disarm();
    park();
    adZengamen->_stop();
    oya_.call_zengamen_ng();
}

// A closed overlay gives nothing up later: its time-out would resume the
// footer banner under whatever is on screen by then.
void Zengamen::call_zengamen_stop(int flg) {
    park();
    disarm();
    adZengamen->_stop();
    oya_.call_zengamen_stop(flg);
}

void Zengamen::_close_btn(const TouchEvent&) {
    call_zengamen_stop(0);
}

void Zengamen::onTimeOut() {
    if (stat == 2 || stat == 9) return;
    try {
        giveUp();
    } catch (const std::exception& e) {
        debugLog(std::string("ad_zengamen: giving up failed, no more full-screen ads: ") +
                 e.what());
        stat = 9;
        if (parent() != nullptr) parent()->removeChild(*this);
    }
}

// `stat` stays 0: the next start shows a page that has come since, or loads afresh.
void Zengamen::giveUp() {
    disarm();
    park();
    adZengamen->_stop();
    oya_.call_zengamen_ng();
}

}  // namespace kelvorn::game
