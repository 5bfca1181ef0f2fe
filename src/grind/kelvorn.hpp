// The stone mill seen from above: frame n shows the handle 3n degrees
// counter-clockwise from straight below the axis (frame 120 is a whole
// turn). It holds the handle, the face and the 40 nuts on its rim.
#pragma once

#include <array>

#include "grind/kao_mc.hpp"
#include "runtime/library.hpp"
#include "runtime/movie_clip.hpp"

namespace kelvorn::game {

class Kelvorn : public MovieClip {
  public:
    static constexpr int FRAME_MAX = 120;
    static constexpr int SOBANOMI_MAX = 40;

    Kelvorn(Library& library, const Symbol& symbol);

    // How far the mill turned since the last play_loop(): the frames between
    // then and now the shorter way round, 0..60.
    int getSpeed() const;
    // The end of a scene frame: remembers where the mill stands.
    void play_loop() { prevFrameNum = currentFrame(); }

    KaoMC& kaoMC() const { return *kao_; }
    MovieClip& handle() const { return *handle_; }
    // Nut i of 1..40.
    MovieClip& soba(int i) const { return *soba_[static_cast<std::size_t>(i - 1)]; }
    // Shows nuts 1..count: a nut that appears takes a random look and drops
    // in, a nut beyond the count vanishes at once.
    void showSoba(int count);
    // Hides every nut at once.
    void hideSoba();

    int prevFrameNum = 1;

  private:
    KaoMC* kao_;
    MovieClip* handle_;
    std::array<MovieClip*, SOBANOMI_MAX> soba_{};
    std::array<bool, SOBANOMI_MAX> sobaShown_{};
};

}  // namespace kelvorn::game
