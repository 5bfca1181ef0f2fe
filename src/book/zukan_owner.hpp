// What a collection book takes from the scene that owns it. Everything is
// the scene's own (the arrays above all), never a copy, so a dish the scene
// records shows the next time the book draws a page.
#pragma once

#include <array>
#include <memory>

#include "knead/item_pro.hpp"
#include "save/my_file_object.hpp"
#include "shell/sound_levels.hpp"
#include "shell/sounds.hpp"

namespace kelvorn::game {

class Ad;
class Scene;

using DishTable = std::array<int, ItemPro::ITEM_NUM_MAX>;

struct ZukanOwner {
    Scene& parentMC;
    std::shared_ptr<save::MyFileObject> so;
    int ITEM_NUM_MAX;
    DishTable& shojiItemArray;
    DishTable& zukanCheckArray;
    const GameSound& pageSound;
    const SoundLevel& volume100;
    Ad& ad_fotter;
    int stdY;

    // Any game scene: it names these members as the grinding, harvest and
    // kneading scenes do.
    template <class GameScene>
    static ZukanOwner of(GameScene& scene) {
        return {scene,
                scene.so,
                GameScene::ITEM_NUM_MAX,
                scene.shojiItemArray,
                scene.zukanCheckArray,
                scene.sounds.pageSound,
                scene.levels.volume100,
                *scene.parentMC.ad_fotter,
                scene.stdY};
    }
};

}  // namespace kelvorn::game
