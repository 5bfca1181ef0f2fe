/*
 * Shows a finished page at once on start or begins a new load, while the base class handles what
 * the view reports.
 */
#include "common/ad_app_jisha.hpp"

namespace kelvorn::game {

AdAppJisha::AdAppJisha(AdOverlay& oya2_, AdScreen screen, std::string address)
    : OverlayWebAd(oya2_, std::move(screen), std::move(address), "ad_appJisha") {}

void AdAppJisha::_set(double x, double y, double width, double height, double shellY) {
    adX = static_cast<int>(x);
    adY = static_cast<int>(y + shellY);
    adW = static_cast<int>(width);
    adH = static_cast<int>(height);
    webView->detach();
}

// A start while a first load still runs loads again.
void AdAppJisha::_start() {
    StartFlg = 1;
    if (ngFlg == 0) {
        show();
        oya2._complete();
        return;
    }
    if (loadAfresh()) return;
    startFailed();
}

// Leaves a load running: a good page arriving later sets ngFlg to 0, so the next _start shows it.
void AdAppJisha::_stop() {
    StartFlg = 0;
    webView->detach();
    webView->setRect({});
}

void AdAppJisha::hide() {
    webView->detach();
}

}  // namespace kelvorn::game
