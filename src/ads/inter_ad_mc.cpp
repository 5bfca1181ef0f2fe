#include "ads/inter_ad_mc.hpp"

#include "runtime/debug_log.hpp"
#include "shell/main.hpp"

namespace kelvorn::game {

InterAdMC::InterAdMC(Main& main, std::string url_) : url(std::move(url_)), main_(main) {
    setName("interAdMC");
    visible = false;
    debugLog("interAdMC.created " + url);
}

bool InterAdMC::sinsaCheck() const {
    return main_.ad_fotter->loadedOnce();
}

void InterAdMC::_start() {
    interCnt = 0;
    debugLog("interAdMC._start()");
}

void InterAdMC::_stop() {
    if (visible) interCnt = 0;
    visible = false;
    debugLog("interAdMC._stop()");
}

}  // namespace kelvorn::game
