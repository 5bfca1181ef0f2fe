// How the book's completion reads on screen: cut to one decimal, never
// rounded up, so a character never looks unlocked before it is.
#pragma once

#include <string>

namespace kelvorn::game {

// "0.9 %" for 1 dish of 108, "99.9 %" for 99.99.
std::string compText(double comp);

}  // namespace kelvorn::game
