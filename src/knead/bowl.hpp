// The kneading bowl. Played from frame 2 it kneads into four segments, one
// per rarity level, each looping from its label to its decision frame. It
// loops every segment three times, goes on while a higher level was drawn,
// and on the drawn level calls the scene's dispItemPop as its fifth pass
// begins, then rests on frame 1 (after one more pass for N and R).
#pragma once

#include <array>

#include "runtime/library.hpp"
#include "runtime/movie_clip.hpp"

namespace kelvorn::game {

class GameScene3;

class Bowl : public MovieClip {
  public:
    static constexpr int LEVEL_N = 0;
    static constexpr int LEVEL_R = 1;
    static constexpr int LEVEL_SR = 2;
    static constexpr int LEVEL_SSR = 3;
    static constexpr int LOOP_KAISU = 3;
    // The frame on which each level's segment decides, by level.
    static constexpr std::array<int, 4> DECISION_FRAMES = {121, 142, 184, 226};

    Bowl(Library& library, const Symbol& symbol);

    void setOwner(GameScene3& owner) { owner_ = &owner; }
    void _start(int rareLevel);

    int rareLevel = LEVEL_N;
    int loopCnt = 0;

  private:
    void decide(int segment);
    void playEscalation(int level) const;

    GameScene3* owner_ = nullptr;
};

}  // namespace kelvorn::game
