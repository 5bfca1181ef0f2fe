// Which class makes game scene n.
#pragma once

#include <array>

#include "shell/main.hpp"

namespace kelvorn::game {

std::array<SceneMaker, 3> gameSceneMakers();

}  // namespace kelvorn::game
