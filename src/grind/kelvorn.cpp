/*
 * Looks up the mill's parts once, measures its turning and shows or hides its nuts. getSpeed
 * compares the current frame with the one play_loop stored, so it must be read before play_loop
 * ends the scene frame. showSoba and hideSoba share the sobaShown_ flags, which tell a newly
 * appearing nut from one already lying there.
 */
#include "grind/kelvorn.hpp"

#include <algorithm>
#include <cstdlib>
#include <string>

#include "common/my_util.hpp"

namespace kelvorn::game {

Kelvorn::Kelvorn(Library& library, const Symbol& symbol)
    : MovieClip(library, symbol),
      kao_(&require<KaoMC>("kaoMC")),
      handle_(&require<MovieClip>("handle")) {
    // Every part stands on all 120 frames, so these stay the same objects.
    for (int i = 1; i <= SOBANOMI_MAX; ++i)
        soba_[static_cast<std::size_t>(i - 1)] = &require<MovieClip>("soba" + std::to_string(i));
    gotoAndStop(1);
}

int Kelvorn::getSpeed() const {
    const int d = std::abs(currentFrame() - prevFrameNum);
    // From frame 118 to frame 3 the plain difference is 115, so the result is 5.
    return std::min(d, FRAME_MAX - d);
}

void Kelvorn::showSoba(int count) {
    for (std::size_t i = 0; i < soba_.size(); ++i) {
        const bool wanted = static_cast<int>(i) < count;
        MovieClip& nut = *soba_[i];
        if (wanted && !sobaShown_[i]) {
            if (auto* look = nut.child<MovieClip>("_in"))
                look->gotoAndStop(MyUtil::xGetRandom(1, 3));
            nut.gotoAndPlay(2);
        }
        sobaShown_[i] = wanted;
        nut.visible = wanted;
    }
}

void Kelvorn::hideSoba() {
    // With the flags cleared, the next showSoba drops its nuts in afresh.
    sobaShown_.fill(false);
    for (MovieClip* nut : soba_) nut->visible = false;
}

}  // namespace kelvorn::game
