/*
 * Steers the kneading timeline with a pass counter and the drawn level. _start sets both, and each
 * decision frame calls decide, which either jumps back to the segment's label, lets the timeline
 * run on into the next segment, or stops it.
 */
#include "knead/bowl.hpp"

#include <algorithm>

#include "knead/game_scene3.hpp"

namespace kelvorn::game {

namespace {

constexpr std::array<const char*, 4> kLabels = {"N", "R", "SR", "SSR"};

}  // namespace

Bowl::Bowl(Library& library, const Symbol& symbol) : MovieClip(library, symbol) {
    for (int level = LEVEL_N; level <= LEVEL_SSR; ++level) {
        addFrameScript(DECISION_FRAMES[static_cast<std::size_t>(level)],
                       [this, level] { decide(level); });
    }
    // Each segment's first frame follows the decision frame before it, so
    // these sounds play only when the kneading climbs a level.
    for (int level = LEVEL_R; level <= LEVEL_SSR; ++level) {
        addFrameScript(DECISION_FRAMES[static_cast<std::size_t>(level - 1)] + 1,
                       [this, level] { playEscalation(level); });
    }
    gotoAndStop(1);
}

void Bowl::_start(int level) {
    // A level outside 0..3 would match no segment, and the result would never be shown.
    rareLevel = std::clamp(level, LEVEL_N, LEVEL_SSR);
    loopCnt = 0;
    gotoAndPlay(2);
}

void Bowl::decide(int segment) {
    const char* label = kLabels[static_cast<std::size_t>(segment)];
    if (loopCnt < LOOP_KAISU) {
        gotoAndPlay(label);
        ++loopCnt;
        return;
    }
    // No jump is made, so playback runs on into the next segment, which counts its own loops from
    // 0.
    if (segment != rareLevel) {
        loopCnt = 0;
        return;
    }
    if (loopCnt == LOOP_KAISU) {
        gotoAndPlay(label);
        loopCnt = LOOP_KAISU + 1;
        if (owner_ != nullptr) owner_->dispItemPop();
    } else if (loopCnt == LOOP_KAISU + 1 && segment <= LEVEL_R) {
        // For N and R the counter goes 3, 4, 5 and then rests; SR and SSR rest at 4.
        gotoAndPlay(label);
        loopCnt = LOOP_KAISU + 2;
    } else {
        gotoAndStop(1);
        loopCnt = 0;
    }
}

void Bowl::playEscalation(int level) const {
    if (owner_ == nullptr) return;
    const Sounds& s = owner_->sounds;
    const SoundLevel& at = owner_->levels.volume100;
    if (level == LEVEL_SSR) s.garagaraSound.play(at);
    s.shineSound.play(at);
    if (level >= LEVEL_SR) s.fireSound.play(at);
}

}  // namespace kelvorn::game
