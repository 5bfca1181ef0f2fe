// The mill's face: one frame per character, each holding an inner clip with
// the five expressions by label, each expression holding a mouth that rests
// closed on its frame 1 and talks from its frame 2.
#pragma once

#include "runtime/library.hpp"
#include "runtime/movie_clip.hpp"

namespace kelvorn::game {

class KaoMC : public MovieClip {
  public:
    static constexpr int CHARA_NUM_MAX = 11;
    static constexpr int HYOUJOU_NUM_MAX = 5;

    KaoMC(Library& library, const Symbol& symbol);

    // Shows character 1..11, and gives the mill's handle beside the face the
    // same character's look; other numbers are ignored.
    void setChara(int charaNum);
    // Shows expression 1..5 (normal, laughing, surprised, angry, despairing).
    void setCharaHyoujou(int shurui);
    void startCharaTalk();
    void stopCharaTalk();

    int charaNum = 1;

  private:
    MovieClip* expressions() const;
    MovieClip* mouth() const;
};

}  // namespace kelvorn::game
