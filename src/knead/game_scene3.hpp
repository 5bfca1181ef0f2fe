// Game scene 3, waiting to be built: the placeholder honours the scene interface.
#pragma once

#include "shell/placeholder_game_scene.hpp"

namespace kelvorn::game {

class GameScene3 : public PlaceholderGameScene {
  public:
    GameScene3(int sceneNo, Main& main) : PlaceholderGameScene(sceneNo, main, 3) {}
};

}  // namespace kelvorn::game
