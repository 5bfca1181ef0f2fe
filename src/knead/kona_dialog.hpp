// The flour dialog of the kneading scene: it shows the flour in stock,
// asks before 200 g are spent, and draws the dish that one kneading buys.
// It neither spends flour nor records dishes; its owner does both after the
// confirmation's start button, whose handler the owner attaches.
#pragma once

#include <span>

#include "knead/item_chusen.hpp"
#include "runtime/library.hpp"
#include "runtime/movie_clip.hpp"

namespace kelvorn {
class TextField;
}  // namespace kelvorn

namespace kelvorn::game {

class GameScene3;

class KonaDialog : public MovieClip {
  public:
    static constexpr int SHIYOU_KONA = 200;
    static constexpr int PER_NORMAL = ItemChusen::PER_NORMAL;
    static constexpr int PER_RARE = ItemChusen::PER_RARE;
    static constexpr int PER_SRARE = ItemChusen::PER_SRARE;
    static constexpr int PER_SSRARE = ItemChusen::PER_SSRARE;

    KonaDialog(Library& library, const Symbol& symbol);
    ~KonaDialog() override;

    // The owner's counts are read where they live, so every draw sees the
    // dishes made so far.
    void setOwner(GameScene3& owner);

    // false, and nothing else, with less than 200 g; otherwise the dialog
    // shows the amount and the amount left after a draw, confirmation hidden.
    bool _open(double nowKonaRyou);
    void _close();
    // One draw: the index of the dish made.
    int getItemNum() const;
    int getKonaRyou() const { return SHIYOU_KONA; }

    double nowKonaRyou = 0;
    int ITEM_NUM_MAX = 0;
    std::span<const int> shojiItemArray;

  private:
    void _kettei(const TouchEvent& event);
    void _chushi(const TouchEvent& event);
    void click() const;

    GameScene3* owner_ = nullptr;
    MovieClip& kakunin_;
    TextField& konaText_;
    TextField& ketteiKonaText_;
};

}  // namespace kelvorn::game
