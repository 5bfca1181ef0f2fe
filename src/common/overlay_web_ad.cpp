/*
 * Drives one page load at a time and turns the view's reports into _complete or _error for the
 * overlay. loadAfresh opens the gate loading_, the first report closes it, and reports outside a
 * load are ignored. The results stay in ngFlg and compFlg, which a later _start reads.
 */
#include "common/overlay_web_ad.hpp"

#include "common/ad_page.hpp"
#include "runtime/debug_log.hpp"

namespace kelvorn::game {

OverlayWebAd::OverlayWebAd(AdOverlay& oya2_, AdScreen screen, std::string address,
                           std::string logName)
    : webView(screen.webViews.create()),
      adUrl(std::move(address)),
      oya2(oya2_),
      logName_(std::move(logName)),
      screen_(std::move(screen)) {
    webView->setHandlers(
        {[this] {
             if (!loading_) return;
             // Cleared before onComplete, since the overlay may start another load from its
             // callback and that load's flag must survive.
             loading_ = false;
             onComplete();
         },
         [this](const std::string& reason) {
             if (!loading_) return;
             loading_ = false;
             if (dropped_) return;
             debugLog(logName_ + ": no page: " + reason);
             onError();
         },
         [this](const std::string& target) { return onLocationChanging(target); }});
}

OverlayWebAd::~OverlayWebAd() {
    // The handlers capture this, so the view must let go of them before the members are destroyed.
    webView->setHandlers({});
}

bool OverlayWebAd::loadAfresh() {
    ad_page::withCacheBreaker(adUrl, adUrl_ram);
    compFlg = 0;
    // Set before the load starts, so that a report made during the call already counts.
    loading_ = true;
    dropped_ = false;
    if (ad_page::startLoad(screen_.webViews, *webView, adUrl_ram, logName_)) return true;
    loading_ = false;
    return false;
}

// Marked before the view stops: a view that reports the stopped load as
// failed would otherwise fail this object. A page that comes all the same
// still counts.
void OverlayWebAd::dropLoad() {
    if (!loading_) return;
    dropped_ = true;
    webView->stop();
}

void OverlayWebAd::show() {
    webView->attach();
    webView->setRect({static_cast<double>(adX), static_cast<double>(adY), static_cast<double>(adW),
                      static_cast<double>(adH)});
}

bool OverlayWebAd::noAd() const {
    return ad_page::isNoAd(webView->title());
}

void OverlayWebAd::startFailed() {
    // The overlay hears first, so inside _error ngFlg still has its earlier value.
    oya2._error();
    hide();
    ngFlg = 1;
}

// A good page that arrives while StartFlg is 0 is kept unshown and unreported; a page without an
// ad is reported in either case.
void OverlayWebAd::onComplete() {
    if (noAd()) {
        ngFlg = 1;
        hide();
        oya2._error();
        return;
    }
    ngFlg = 0;
    compFlg = 1;
    if (StartFlg == 1) {
        show();
        oya2._complete();
    }
}

void OverlayWebAd::onError() {
    ngFlg = 1;
    hide();
    oya2._error();
}

bool OverlayWebAd::onLocationChanging(const std::string& target) {
    return ad_page::mayFollow(target, webView->location(), {adUrl, adUrl_ram, compFlg},
                              /*homeIsNoClick=*/false, screen_.browser, logName_);
}

}  // namespace kelvorn::game
