// Game scene 2, waiting to be built: the placeholder honours the scene interface.
#pragma once

#include "shell/placeholder_game_scene.hpp"

namespace kelvorn::game {

class GameScene2 : public PlaceholderGameScene {
  public:
    GameScene2(int sceneNo, Main& main) : PlaceholderGameScene(sceneNo, main, 2) {}
};

}  // namespace kelvorn::game
