// The small timeline clips every scene uses: the scene-change curtain, the
// TIPS bar, the placement guide and the help pages.
#pragma once

#include "runtime/library.hpp"
#include "runtime/movie_clip.hpp"

namespace kelvorn::game {

class Main;
class Scene;

// Makes the symbols below with their classes wherever they are placed.
void bindShellClasses(Library& library);

// The scene-change curtain `fusuma`: its parent is the scene, whose parent is the shell.
//   frame 1   the resting state (stopped)
//   frame 2   the doors start to close: the first door sound
//   frame 10  closed: calls the scene's changeGame(), then stops
//   "開く"    the opening begins (shown stopped, a new scene waits closed)
//   frame 17  the second door sound
//   frame 25  open: moves off-screen, shows frame 1 again and calls the scene's startAd()
class Fusuma : public MovieClip {
  public:
    Fusuma(Library& library, const Symbol& symbol);
    static constexpr const char* kOpenLabel = "開く";
    static constexpr double kParkedX = 5000;

    // At the centre of the design area, the doors start to close (frame 2).
    void close();
    // At the centre of the design area, closed and still at "開く": a new scene waits behind it.
    void holdClosed();
    // The doors open from "開く".
    void open() { gotoAndPlay(kOpenLabel); }

  private:
    Scene* scene() const;
};

// The TIPS bar and the 600 x 500 placement guide hide themselves when their
// first frame shows.
class SelfHidingClip : public MovieClip {
  public:
    SelfHidingClip(Library& library, const Symbol& symbol);
};

}  // namespace kelvorn::game
