// Binds the harvest's classes to their symbols, so that every placed basket,
// gauge and result popup is made by its class.
#pragma once

#include "runtime/library.hpp"

namespace kelvorn::game {

void bindHarvestClasses(Library& library);

}  // namespace kelvorn::game
