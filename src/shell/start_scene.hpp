// The title: a start area, the help pages, the sound switch and the
// recommendation button. On the first start the help opens instead of the
// game, and closing it starts the game.
#pragma once

#include <memory>

#include "save/my_file_object.hpp"
#include "shell/scene.hpp"
#include "shell/screen_fit.hpp"

namespace kelvorn::game {

class Help;

class StartScene : public Scene {
  public:
    StartScene(int sceneNo, Main& main);
    ~StartScene() override;

    void _start() override;
    void _remove() override;
    void changeGame() override;
    void startAd() override;
    void stopAd() override;

    std::shared_ptr<save::MyFileObject> so;
    ScreenFit fit;
    int helpBtnFlg = 0;

  private:
    void _tapStart(const TouchEvent& event);
    void _tapSound(const TouchEvent& event);
    void _tapHelp(const TouchEvent& event);
    void _closeHelp(const TouchEvent& event);
    void _tapOsusume(const TouchEvent& event);
    void startGame();
    void openHelp();
    void detachHandlers();
    void click();
    bool helpWasRead() const;
    void markHelpRead();

    Help& help() const;
    MovieClip& button(const char* name) const;
};

}  // namespace kelvorn::game
