// Binds the kneading scene's clip classes to their symbols.
#pragma once

#include "runtime/library.hpp"

namespace kelvorn::game {

void bindKneadClasses(Library& library);

}  // namespace kelvorn::game
