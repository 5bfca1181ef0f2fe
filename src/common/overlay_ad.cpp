/*
 * Keeps each overlay parked off-screen at kParkedX from construction on, and writes its calls to
 * the debug log under its role.
 */
#include "common/overlay_ad.hpp"

#include "runtime/debug_log.hpp"

namespace kelvorn::game {

namespace {
constexpr double kParkedX = -3000;
}

OverlayAd::OverlayAd(Main& main, std::string role) : main_(main), role_(std::move(role)) {
    x = kParkedX;
    // Reads the member, because the parameter was moved from in the initializer list.
    setName(role_);
}

void OverlayAd::note(const std::string& call) const {
    debugLog(role_ + "." + call);
}

void OverlayAd::_start() {
    note("_start()");
}

// Works the same whether or not an ad is running: the flag is cleared and the position set either
// way.
void OverlayAd::stopAd() {
    adRunning_ = false;
    x = kParkedX;
    note("stopAd()");
}

AdZengamen::AdZengamen(Main& main, std::string domain, int appID, std::string vNo)
    : OverlayAd(main, "ad_zengamen") {
    note("created for " + domain + " app " + std::to_string(appID) + " v" + vNo);
}

AdAppJisha::AdAppJisha(Main& main, std::string domain, int appID, std::string vNo, int kind)
    : OverlayAd(main, "ad_appJisha") {
    note("created for " + domain + " app " + std::to_string(appID) + " v" + vNo + " kind " +
         std::to_string(kind));
}

}  // namespace kelvorn::game
