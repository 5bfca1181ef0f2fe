/*
 * Supplies the makers of the game scenes in game order, so game n is at index n - 1 and index 0
 * makes GameScene1.
 */
#include "shell/scene_table.hpp"

#include "grind/game_scene1.hpp"
#include "harvest/game_scene2.hpp"
#include "knead/game_scene3.hpp"

namespace kelvorn::game {

std::array<SceneMaker, 3> gameSceneMakers() {
    // The stated return type turns each concrete pointer into a shared_ptr<Scene>.
    return {[](int no, Main& main) -> std::shared_ptr<Scene> {
                return std::make_shared<GameScene1>(no, main);
            },
            [](int no, Main& main) -> std::shared_ptr<Scene> {
                return std::make_shared<GameScene2>(no, main);
            },
            [](int no, Main& main) -> std::shared_ptr<Scene> {
                return std::make_shared<GameScene3>(no, main);
            }};
}

}  // namespace kelvorn::game
