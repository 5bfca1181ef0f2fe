// The catalogue of our studio's other games that the ad slots promote.
#pragma once

#include <span>
#include <string_view>

namespace kelvorn::service {

struct Promotion {
    std::string_view id;
    std::string_view name;         // the game's title
    std::string_view catchCopy;    // one short line, fits the footer banner
    std::string_view description;  // two or three sentences for the larger slots
    std::string_view glyph;        // one character drawn as the game's icon
    std::string_view colour;       // the icon's and the button's colour
    std::string_view tint;         // a pale background to go with it
    std::string_view url;          // the store page, always https
};

inline constexpr std::string_view kStudioName = "こはる堂ゲームズ";

std::span<const Promotion> promotions();

// The promotion a page load shows; `xram` spreads the loads over the whole
// catalogue, so that each reload of a slot may show another game.
const Promotion& promotionFor(int xram);

}  // namespace kelvorn::service
