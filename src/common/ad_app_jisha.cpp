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
    oya2._error();
    webView->detach();
    ngFlg = 1;
}

void AdAppJisha::_stop() {
    StartFlg = 0;
    webView->detach();
    webView->setRect({});
}

void AdAppJisha::onComplete() {
    if (noAd()) {
        ngFlg = 1;
        webView->detach();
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

void AdAppJisha::onError() {
    ngFlg = 1;
    webView->detach();
    oya2._error();
}

}  // namespace kelvorn::game
