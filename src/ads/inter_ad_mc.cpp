/*
 * Keeps two web banners loaded and puts a ready one over the game when asked. A timer reloads
 * whichever banner has the older page, while _start() picks the fresher good one, closes the other
 * overlays, pauses the ads and shows it. dispFlg ties the calls together: it is set on showing and
 * cleared by either way of stopping, and a second _start() in between keeps the banner already up.
 */
#include "ads/inter_ad_mc.hpp"

#include "runtime/debug_log.hpp"
#include "shell/main.hpp"

namespace kelvorn::game {

namespace {

// A reload clears compFlg until its page has come, so a banner in the middle of loading is not
// good and the other one has to serve.
bool isGood(const Ad& a) {
    return a.compFlg == 1 && a.ngFlg == 0;
}

}  // namespace

InterAdMC::InterAdMC(Main& main, std::string url_)
    : MovieClip(main.library(), "InterAdMC"),
      url(std::move(url_)),
      main_(main),
      closeBtn_(require("close_btn")),
      timer_(main.stage().timers(), REFRESH_MS) {
    setName("interAdMC");
    debugLog("interAdMC.created " + url);
    visible = false;
    DisplayObject& dummy = require("ad_dummy");
    dummy.visible = false;
    const Rect r = dummy.localMatrix().mapRect(dummy.localBounds());
    const int x = static_cast<int>(r.x), y = static_cast<int>(r.y);
    const int w = static_cast<int>(r.width), h = static_cast<int>(r.height);
    ad1 = std::make_unique<Ad>(main, main.adScreen(), url, AD_NO, "interAdMC.ad1");
    ad2 = std::make_unique<Ad>(main, main.adScreen(), url, AD_NO, "interAdMC.ad2");
    // Only ad1 is placed with _set(), which may load; ad2 waits for refreshOlder(), which turns to
    // it once ad1 has the later timeStamp.
    ad1->_set(x, y, w, h, RELOAD_SEC);
    ad2->_setOnly(x, y, w, h, RELOAD_SEC);
    ad = ad1.get();
    timer_.onTimer().attach(this, &InterAdMC::refreshOlder);
    timer_.start();
}

// On a tie (both 0 included) ad1 counts as the older.
void InterAdMC::refreshOlder() {
    if (main_.chudanFlg == 1) return;
    (ad1->timeStamp > ad2->timeStamp ? *ad2 : *ad1)._reload();
}

void InterAdMC::closeOverlays() {
    main_.ad_appJisha->call_stop(0);
    main_.ad_zengamen->call_zengamen_stop(0);
}

// Each overlay's close resumes the footer banner, which the pause after it
// undoes; a footer whose last page failed starts a fresh load in between.
bool InterAdMC::_start() {
    debugLog("interAdMC._start()");
    interCnt = 0;
    gotoAndStop(1);
    if (dispFlg == 1) {
        closeOverlays();
        main_.ad_chudan_all();
        return true;
    }
    const bool good1 = isGood(*ad1), good2 = isGood(*ad2);
    if (good1 && good2) {
        // The later page wins: stamps 500 and 400 give ad1, while a tie gives ad2.
        ad = ad1->timeStamp > ad2->timeStamp ? ad1.get() : ad2.get();
    } else {
        ad = good1 ? ad1.get() : ad2.get();
    }
    if (!good1 && !good2) return false;
    closeOverlays();
    main_.ad_chudan_all();
    dispFlg = 1;
    visible = true;
    ad->_start();
    if (parent() != nullptr) parent()->bringToTop(*this);
    gotoAndStop(1);
    // Attaching again keeps the one handler.
    closeBtn_.onTouchUp().attach(this, &InterAdMC::_tap);
    return true;
}

void InterAdMC::_tap(const TouchEvent&) {
    _stop_and_ad_active();
}

void InterAdMC::_stop_and_ad_active() {
    visible = false;
    ad->_stop();
    main_.ad_active_all();
    dispFlg = 0;
}

void InterAdMC::_stop() {
    if (dispFlg != 1) return;
    debugLog("interAdMC._stop()");
    visible = false;
    ad->_stop();
    dispFlg = 0;
    interCnt = 0;
}

bool InterAdMC::sinsaCheck() {
    // The footer's compFlg drops at each reload, so the first good answer is kept in checkOKFlg.
    if (checkOKFlg == 1) return true;
    if (main_.ad_fotter->ngFlg == 0 && main_.ad_fotter->compFlg == 1) {
        checkOKFlg = 1;
        return true;
    }
    return false;
}

}  // namespace kelvorn::game
