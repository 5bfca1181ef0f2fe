// The kneading result: the dish with its number and name, its rarity, and
// for a dish made the first time a NEW mark with the completion before and
// after it. It comes in from frame 2, shows the name at 31 and at 39 stops,
// takes touches, starts the banner and plays the level's fanfare.
#pragma once

#include <span>

#include "runtime/library.hpp"
#include "runtime/movie_clip.hpp"

namespace kelvorn {
class TextField;
}  // namespace kelvorn

namespace kelvorn::game {

class GameScene3;

// The NEW mark over the result's dish: 1 hidden; from 2 it pops in with its
// completion panel hidden; 16 the drum; 17 it stops and the panel shows.
class NewMarkComp : public MovieClip {
  public:
    static constexpr int TSUDUMI_FRAME = 16;
    static constexpr int COMP_FRAME = 17;

    NewMarkComp(Library& library, const Symbol& symbol);
    void setOwner(GameScene3& owner) { owner_ = &owner; }

  private:
    GameScene3* owner_ = nullptr;
};

class KonePop : public MovieClip {
  public:
    static constexpr int NAME_FRAME = 31;
    static constexpr int READY_FRAME = 39;

    KonePop(Library& library, const Symbol& symbol);
    ~KonePop() override;

    void setOwner(GameScene3& owner);
    // Prepares the result for dish index i without showing it.
    void _open(int itemNum);
    void _close();
    void startAd();
    void stopAd();

    int itemNo = 1;
    int rareLevel = 0;
    int newFlg = 0;
    int ITEM_NUM_MAX = 0;
    std::span<const int> shojiItemArray;

  private:
    void ready();
    void playFanfare() const;
    void _tapClose(const TouchEvent& event);

    GameScene3* owner_ = nullptr;
    MovieClip& icon_;
    MovieClip& itemName_;
    NewMarkComp& newMark_;
    TextField& noText_;
};

}  // namespace kelvorn::game
