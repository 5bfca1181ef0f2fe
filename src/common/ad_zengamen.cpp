#include "common/ad_zengamen.hpp"

#include "common/ad_page.hpp"
#include "common/service_url.hpp"
#include "net/url_encode.hpp"

namespace kelvorn::game {

namespace {

constexpr double kParkedY = -1000;

std::string pageAddress(const std::string& domain, int appID, const std::string& vNo,
                        const std::string& descriptor) {
    return ad_page::withRuntimeVersion(
        serviceUrl(domain, "/app_cm/300x250_disp_ver2.php?app_id=" + std::to_string(appID) +
                               "&v_no=" + urlEncode(vNo)),
        ad_page::runtimeVersionOf(descriptor));
}

}  // namespace

AdZengamen::AdZengamen(AdOverlay& oya2_, AdScreen screen, const std::string& domain, int appID,
                       const std::string& vNo)
    : OverlayWebAd(oya2_, screen, pageAddress(domain, appID, vNo, screen.appDescriptor),
                   "ad_zengamen") {}

void AdZengamen::_set(int x, int y) {
    adX = x;
    adY = y;
    adW = AD_W;
    adH = AD_H;
    hide();
}

// Parked above the screen and detached as well, as the banners' views are
// (ad.cpp). A completion after a failure takes no other path here: the
// failed load is no longer on its way, and a failed overlay loads nothing more.
void AdZengamen::hide() {
    webView->setRect(
        {static_cast<double>(adX), kParkedY, static_cast<double>(adW), static_cast<double>(adH)});
    webView->detach();
}

void AdZengamen::_start() {
    StartFlg = 1;
    if (compFlg == 1) {
        show();
        oya2._complete();
        return;
    }
    if (loadAfresh()) return;
    startFailed();
}

void AdZengamen::_stop() {
    StartFlg = 0;
    hide();
    dropLoad();
}

}  // namespace kelvorn::game
