// The rules every page shown in an ad's web view follows: the runtime version
// and cache-breaker in its address, the title that tells an ad from an empty
// slot, and which changes of location the view may follow.
#pragma once

#include <string>
#include <string_view>

#include "runtime/platform/web_view.hpp"

namespace kelvorn::game::ad_page {

// A title that is empty or holds "404", "Not" or "ページが" anywhere: the
// service had no ad to show.
bool isNoAd(std::string_view title);

// The runtime's major version: the last "/"-piece of the namespace of the
// descriptor's root element, read as a number and truncated (".../3.9" is
// 3); 0 when any of it is missing or not a number.
int runtimeVersionOf(std::string_view descriptor);

// The page address with "&airVer=" and the version appended.
std::string withRuntimeVersion(const std::string& address, int version);

// Writes `address` + "&xram=" + a random 1 to 1000 into `out`, reusing its
// storage, so that every load is fetched afresh.
void withCacheBreaker(const std::string& address, std::string& out);

// The address without its cache-breaker: cut before an "&xram=" that stands
// after the first character.
std::string_view withoutCacheBreaker(std::string_view address);

// The view's page at the moment it is asked to move on.
struct Page {
    const std::string& adUrl;
    const std::string& adUrl_ram;
    int compFlg;
};

// Whether the view may follow a change of location to `target`, its current
// address being `current`. A link tapped on a loaded page is cancelled in the
// view and opened in the system browser when it is a web address (anything
// else goes nowhere and is logged under `who`); the ad network's click
// addresses and whatever happens while a page loads stay in the view. With
// `homeIsNoClick` the network's home page never counts as a click address.
bool mayFollow(std::string_view target, std::string_view current, const Page& page,
               bool homeIsNoClick, platform::Browser& browser, std::string_view who);

// Starts loading `address`, or says it cannot: where web views are
// unavailable, or the view refuses the address.
bool startLoad(platform::WebViews& views, platform::WebView& view, const std::string& address,
               std::string_view who);

}  // namespace kelvorn::game::ad_page
