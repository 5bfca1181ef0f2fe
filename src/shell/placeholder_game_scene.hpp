// A game scene that is not built yet: it honours the whole scene interface
// (waiting behind its closed curtain, the menu bar, the ads) so that every
// path of the shell runs for real, and shows a notice where the game will be.
#pragma once

#include "shell/scene.hpp"

namespace kelvorn::game {

class PlaceholderGameScene : public Scene {
  public:
    PlaceholderGameScene(int sceneNo, Main& main, int gameNum);
    ~PlaceholderGameScene() override;

    void _start() override;
    void _remove() override;
    void changeGame() override;
    void startAd() override;
    void stopAd() override;

    const int gameNum;
    int nextSceneNum = 0;

  private:
    void _game1_btn(const TouchEvent& event);
    void _game2_btn(const TouchEvent& event);
    void _game3_btn(const TouchEvent& event);
    void _openZukan(const TouchEvent& event);
    void title_back(const TouchEvent& event);
    void closeCurtainFor(int sceneNum);
    void detachHandlers();
    DisplayObject& menuButton(const char* name) const;
};

}  // namespace kelvorn::game
