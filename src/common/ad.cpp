/*
 * Runs one web banner: loads its page, reloads it by a one-second tick, and shows the view when
 * the ad is wanted and its page is good. StartFlg records the wish, ngFlg and compFlg the outcome
 * of the last load, and placing, starting and resuming decide from these whether to show, park or
 * load. A load begins in beginLoad() and normally ends in onComplete() or onError(), which tell
 * the owner whether the ad shows. _chudan() parks the view without dropping the wish, so that
 * _onActive() can bring it back; _stop() drops it.
 */
#include "common/ad.hpp"

#include "common/ad_page.hpp"
#include "runtime/debug_log.hpp"

namespace kelvorn::game {

namespace {
constexpr double kParkedY = -1000;
constexpr double kTickMs = 1000;
}  // namespace

Ad::Ad(AdOwner& oya, AdScreen screen, const std::string& address, int AdNo_, std::string logName)
    : webView(screen.webViews.create()),
      adUrl(ad_page::withRuntimeVersion(address, ad_page::runtimeVersionOf(screen.appDescriptor))),
      AdNo(AdNo_),
      oya_(oya),
      screen_(std::move(screen)),
      logName_(std::move(logName)) {
    // Room for every cache-breaker, so that reloads reuse the address's storage.
    adUrl_ram.reserve(adUrl.size() + 16);
    webView->setHandlers(
        {[this] { onComplete(); }, [this](const std::string& reason) { onError(reason); },
         [this](const std::string& target) { return onLocationChanging(target); }});
    park();
    debugLog(logName_ + ".created " + adUrl);
}

Ad::~Ad() {
    // The handlers hold `this`, so they are taken off in case the view outlives the ad or reports
    // while it is being torn down.
    webView->setHandlers({});
}

void Ad::note(const char* call) const {
    debugLog(logName_ + "." + call);
}

// --- Placement --------------------------------------------------------------

void Ad::place(AdPlace where, int reloadSec, bool load, int bannerY) {
    const AdRect r = placementOf(where, screen_.device.screenResolutionX,
                                 screen_.device.screenResolutionY, bannerY);
    if (load) {
        _set(r.x, r.y, r.width, r.height, reloadSec);
    } else {
        _setOnly(r.x, r.y, r.width, r.height, reloadSec);
    }
}

void Ad::_setStageHeader(int s) {
    place(AdPlace::StageHeader, s, true);
}
void Ad::_setStageFotter(int s) {
    place(AdPlace::StageFotter, s, true);
}
void Ad::_setDisplayHeader(int s) {
    place(AdPlace::DisplayHeader, s, true);
}
void Ad::_setDisplayFotter(int s) {
    debugLog(logName_ + "._setDisplayFotter(" + std::to_string(s) + ")");
    place(AdPlace::DisplayFotter, s, true);
}
void Ad::_setDisplayFotter2(int s) {
    place(AdPlace::DisplayFotter2, s, true);
}
void Ad::_setDisplayBanner(int y, int s) {
    place(AdPlace::DisplayBanner, s, true, y);
}
void Ad::_setOnlyStageHeader(int s) {
    place(AdPlace::StageHeader, s, false);
}
void Ad::_setOnlyStageFotter(int s) {
    place(AdPlace::StageFotter, s, false);
}
void Ad::_setOnlyDisplayHeader(int s) {
    place(AdPlace::DisplayHeader, s, false);
}
void Ad::_setOnlyDisplayFotter(int s) {
    place(AdPlace::DisplayFotter, s, false);
}
void Ad::_setOnlyDisplayBanner(int y, int s) {
    place(AdPlace::DisplayBanner, s, false, y);
}

void Ad::_set(int x, int y, int width, int height, int reloadSec) {
    _setOnly(x, y, width, height, reloadSec);
    // A page can also be due by age: with a reloadSec of 40, a count of 40 or more loads again,
    // and beginLoad() sets the count back to 0.
    if (ngFlg == 1 || ngFlg == 99 || timerCnt >= reload_sec) _reload();
}

void Ad::_setOnly(int x, int y, int width, int height, int reloadSec) {
    adX = x;
    adY = y;
    adW = width;
    adH = height;
    reload_sec = reloadSec;
    if (StartFlg == 1 && compFlg == 1 && ngFlg == 0) {
        show();
    } else {
        park();
    }
}

void Ad::show() {
    webView->setRect({static_cast<double>(adX), static_cast<double>(adY), static_cast<double>(adW),
                      static_cast<double>(adH)});
    webView->attach();
}

// Detached as well: a platform may not draw a view outside the display and
// pull it to the nearest edge instead. A detached view keeps its page.
void Ad::park() {
    webView->setRect(
        {static_cast<double>(adX), kParkedY, static_cast<double>(adW), static_cast<double>(adH)});
    webView->detach();
}

void Ad::reportShown() {
    oya_.callBackAdOK(AdNo);
}

void Ad::reportHidden() {
    oya_.callBackAdNG(AdNo);
}

// --- Loading ------------------------------------------------------------------

void Ad::_reload() {
    beginLoad();
}

void Ad::_changeURl(const std::string& address) {
    adUrl = address;
    _reload();
}

// The view keeps its rectangle while the page loads.
void Ad::beginLoad() {
    timerCnt = 0;
    ngFlg = 0;
    compFlg = 0;
    ad_page::withCacheBreaker(adUrl, adUrl_ram);
    // Raised before the load starts, because a page or an error that arrives during startLoad()
    // would otherwise be dropped by the check at the top of its handler.
    loading_ = true;
    if (ad_page::startLoad(screen_.webViews, *webView, adUrl_ram, logName_)) return;
    loading_ = false;
    park();
    ngFlg = 1;
    reportHidden();
}

// A completion after an error of the same load finds no load on its way: the
// error has parked the view already.
void Ad::onComplete() {
    if (!loading_) return;
    loading_ = false;
    const std::string title = webView->title();
    // A page that came but has no ad to show counts as failed, so onTimer() waits reload_sec_ng
    // ticks before the next try.
    if (ad_page::isNoAd(title)) {
        ngFlg = 1;
        park();
        reportHidden();
        return;
    }
    ngFlg = 0;
    compFlg = 1;
    // Only a good page gets a stamp. After a failed reload the old one stays, and the interstitial
    // still sees this banner's earlier age.
    timeStamp = screen_.clock.unixSeconds();
    // _chudan() clears timerFlg when it stops the timer, so a page that comes during the pause
    // stays parked until _onActive() shows it.
    if (StartFlg == 1 && timerFlg == 1) {
        show();
        reportShown();
    } else {
        park();
        reportHidden();
    }
}

void Ad::onError(const std::string& reason) {
    if (!loading_) return;
    loading_ = false;
    debugLog(logName_ + ": no page: " + reason);
    ngFlg = 1;
    park();
    reportHidden();
}

bool Ad::onLocationChanging(const std::string& target) {
    return ad_page::mayFollow(target, webView->location(), {adUrl, adUrl_ram, compFlg},
                              /*homeIsNoClick=*/true, screen_.browser, logName_);
}

// --- Wanted or not ------------------------------------------------------------

void Ad::_start() {
    note("_start()");
    StartFlg = 1;
    // When neither branch applies, a load is still on its way and onComplete() decides what to
    // show.
    if (ngFlg == 0 && compFlg == 1) {
        show();
        reportShown();
    } else if (ngFlg == 1 || ngFlg == 99) {
        _reload();
    }
    if (reload_sec > 0 && timerFlg == 0) {
        timer = std::make_unique<Timer>(screen_.timers, kTickMs);
        timer->onTimer().attach(this, &Ad::onTimer);
        timer->start();
        timerFlg = 1;
    }
}

// The timer keeps counting, so the next placement reloads a page that is due.
void Ad::_stop() {
    note("_stop()");
    StartFlg = 0;
    reportHidden();
    park();
}

// StartFlg is left alone, which is how _onActive() knows the ad is still wanted. Stopping the
// timer also freezes timerCnt, so the page does not age during the pause.
void Ad::_chudan() {
    note("_chudan()");
    park();
    reportHidden();
    if (timer && timer->running()) {
        timer->stop();
        timerFlg = 0;
    }
}

void Ad::_onActive() {
    note("_onActive()");
    if (StartFlg == 1 && compFlg == 1 && ngFlg == 0) {
        show();
        reportShown();
    } else if (StartFlg == 1 && ngFlg == 1) {
        _reload();
    }
    // An ad that was never started has no timer to resume, and one stopped during the pause gets a
    // new timer from _start().
    if (timerFlg == 0 && StartFlg == 1 && timer) {
        timer->start();
        timerFlg = 1;
    }
}

void Ad::onTimer() {
    if (oya_.chudanFlg == 1) return;
    ++timerCnt;
    const int period = ngFlg == 1 ? reload_sec_ng : reload_sec;
    if (timerCnt < period) return;
    // A stopped ad goes on counting but loads nothing. Stopped at 30 with a period of 40, it
    // stands at 50 twenty ticks later, and then the next _set() with 40, or the first tick after
    // _start(), loads the page.
    if (StartFlg == 0) return;
    beginLoad();
}

}  // namespace kelvorn::game
