// Stands in for the character change popup until it is built: it opens over
// the scene and closes with its close button, handing back the character in
// use, so the scene's closing path (new mark, review line) runs for real.
#pragma once

#include "runtime/library.hpp"
#include "runtime/movie_clip.hpp"

namespace kelvorn::game {

class GameScene1;

class ChangePopStandIn : public MovieClip {
  public:
    ChangePopStandIn(Library& library, const Symbol& symbol);
    ~ChangePopStandIn() override;

    void _open(GameScene1& parentMC);
    void _close();

    // The character the scene takes when the popup closes.
    int charaNum = 1;

  private:
    void _tapClose(const TouchEvent& event);

    GameScene1* parentMC_ = nullptr;
};

}  // namespace kelvorn::game
