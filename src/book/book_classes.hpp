// Binds the collection book's class to its symbol, so that the book every
// game scene places is made by it.
#pragma once

#include "runtime/library.hpp"

namespace kelvorn::game {

void bindBookClasses(Library& library);

}  // namespace kelvorn::game
