#include "common/ad.hpp"

#include "runtime/debug_log.hpp"

namespace kelvorn::game {

Ad::Ad(Main& main, std::string url_, int adNo_) : url(std::move(url_)), adNo(adNo_), main_(main) {
    note("created " + url);
}

void Ad::note(const std::string& call) const {
    debugLog("ad_fotter." + call);
}

void Ad::_setDisplayFotter(int seconds) {
    note("_setDisplayFotter(" + std::to_string(seconds) + ")");
}

void Ad::_start() {
    StartFlg = 1;
    note("_start()");
}

void Ad::_stop() {
    StartFlg = 0;
    note("_stop()");
}

void Ad::_onLoadComplete() {
    compFlg = 1;
    loadedOnce_ = true;
    note("_onLoadComplete()");
}

void Ad::_chudan() {
    note("_chudan()");
}

void Ad::_onActive() {
    note("_onActive()");
}

}  // namespace kelvorn::game
