/*
 * Builds the scene's clip from the shell's library and keeps a reference to that shell.
 */
#include "shell/scene.hpp"

#include "shell/main.hpp"

namespace kelvorn::game {

Scene::Scene(int sceneNo_, Main& main, std::string_view symbol)
    : MovieClip(main.library(), symbol), parentMC(main), sceneNo(sceneNo_) {}

}  // namespace kelvorn::game
