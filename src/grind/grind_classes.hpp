// Binds the grinding scene's classes to their symbols, so that every placed
// mill, face, gauge and bubble is made by its class.
#pragma once

#include "runtime/library.hpp"

namespace kelvorn::game {

void bindGrindClasses(Library& library);

}  // namespace kelvorn::game
