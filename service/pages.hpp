// The HTML pages the game's web views load. Each is one small self-contained
// document (no scripts, no outside pictures) sized for the view that shows it.
//
// The game decides by the page title alone whether an ad came: a title that
// is empty or holds "404", "Not" or "ページが" means an empty slot. Ad pages
// therefore must never carry those in their titles, and every page that is
// not an ad, error pages included, must.
#pragma once

#include <string>
#include <string_view>

#include "service/promotions.hpp"

namespace kelvorn::service {

std::string footerPage(const Promotion& promotion);        // full width x 100
std::string interstitialPage(const Promotion& promotion);  // 600 x 500
std::string fullScreenPage(const Promotion& promotion);    // 480 x 400
std::string promotionPage(int width, int height);          // the whole catalogue

// Answer for a slot that is to stay empty, e.g. for a version without ads.
std::string noAdPage();

// Error answers: 400 (with the short reason), 404, 405, 500.
std::string errorPage(int status, std::string_view reason);

// Text made safe to place in HTML content or a quoted attribute.
std::string escapeHtml(std::string_view text);

}  // namespace kelvorn::service
