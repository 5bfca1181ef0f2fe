// The character change popup: the eleven mill characters as buttons with a
// miniature mill each, a lock with its threshold over those the book's
// completion does not reach yet, and a confirmation with a larger preview.
// Opening it marks every unlocked character as seen; the scene takes
// `charaNum` when it closes.
//
// Frames: 1 the list, 2 the confirmation over it.
#pragma once

#include <array>
#include <memory>

#include "runtime/library.hpp"
#include "runtime/movie_clip.hpp"
#include "save/my_file_object.hpp"

namespace kelvorn {
class TextField;
}  // namespace kelvorn

namespace kelvorn::game {

class GameScene1;
class Kelvorn;

class ChangePop : public MovieClip {
  public:
    static constexpr int CHARA_MAX = 11;

    ChangePop(Library& library, const Symbol& symbol);
    ~ChangePop() override;

    void _open(GameScene1& parentMC);
    void _close();
    void openKakunin();

    // The character in use when opened, and after a confirmation the chosen one.
    int charaNum = 1;
    int tempCharaNum = 1;
    int CHARA_NUM_MAX = CHARA_MAX;
    // The last valid completion read; a bad stored value leaves it as it was.
    double comp = 0;

  private:
    void markSeen();
    void readComp();
    void fillList();
    void detachAll();
    void _tap(int n);
    void _tapClose(const TouchEvent& event);
    void _kettei(const TouchEvent& event);
    void _closeKakunin(const TouchEvent& event);
    MovieClip& tap(int n) const { return *taps_[static_cast<std::size_t>(n - 1)]; }

    GameScene1* parentMC_ = nullptr;
    std::shared_ptr<save::MyFileObject> so_;
    std::array<MovieClip*, CHARA_MAX> taps_{};
    TextField& compText_;
    MovieClip& kakuninPop_;
    Kelvorn& preview_;
};

}  // namespace kelvorn::game
