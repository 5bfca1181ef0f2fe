// What the shell requires of every scene: the title and the three game scenes.
#pragma once

#include <string_view>
#include <vector>

#include "runtime/movie_clip.hpp"

namespace kelvorn::game {

class Main;

class Scene : public MovieClip {
  public:
    // Builds the scene in its waiting state, with no input handlers attached.
    Scene(int sceneNo, Main& main, std::string_view symbol);

    // Called once by the frame-rate gate when the scene may go live.
    virtual void _start() = 0;
    // Called before the scene is dropped: detaches its frame and input handlers.
    virtual void _remove() = 0;
    // Called by the scene's curtain once it has closed.
    virtual void changeGame() = 0;
    virtual void startAd() = 0;
    virtual void stopAd() = 0;
    // 1 while a harvest game is running (the harvest scene only).
    virtual int gameFlg() const { return 0; }
    // The containers the ad slot callbacks search for "waku" frames.
    virtual std::vector<Container*> adContainers() { return {this}; }

    Main& parentMC;
    const int sceneNo;
};

}  // namespace kelvorn::game
