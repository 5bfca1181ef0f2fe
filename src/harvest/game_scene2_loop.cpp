// One frame of the harvest, step by step in the order play_loop runs them,
// and what a catch and a loss do.
#include <string>

#include "common/my_util.hpp"
#include "harvest/game_scene2.hpp"
#include "harvest/kago.hpp"
#include "harvest/sozai_nut.hpp"
#include "harvest/tensuu.hpp"
#include "runtime/text_field.hpp"

namespace kelvorn::game {

namespace {

// The grade picture (seiseki's _in) for each stage caught, and for a loss.
constexpr int kGradeStage4 = 1;
constexpr int kGradeStage1Or3 = 2;
constexpr int kGradeRipe = 3;
constexpr int kGradeLost = 4;

}  // namespace

void GameScene2::play_loop() {
    // Checked before the clock moves: timeCount_in starts at 30 * 24 = 720, so 720 full frames run
    // and the next call ends the harvest.
    if (timeCount_in == 0) {
        gameOver();
        return;
    }
    tickClock();
    spawn();
    for (auto& nut : sozaiNuts) {
        // Nuts still growing on the tree are passed over; setMove starts the flight.
        if (nut->stat == 1 && nut->moveFlg == 1) moveNut(*nut);
    }
    kago_._display(sozaiKosuuCnt);
}

void GameScene2::tickClock() {
    --timeCount_in;
    // The shown second changes on multiples of 24: the first at 696, when 30 becomes 29. The
    // ticking sound is heard at 5, 4, 3, 2, 1 and 0.
    if (timeCount_in % FRAMES_PER_SECOND != 0) return;
    --timeCount;
    timeText_.setText(std::to_string(timeCount));
    if (timeCount <= 5) sounds.clockSound.play(levels.volume50);
}

void GameScene2::spawn() {
    if (kankakuCnt < KANKAKU_TIME) {
        ++kankakuCnt;
        return;
    }
    // Reset before the slot is chosen, so an attempt that finds no slot also waits another 13
    // frames. At most 55 attempts fit into 720 frames.
    kankakuCnt = 0;
    std::array<bool, SOZAI_KOSUU_MAX> busy{};
    // A thrown nut keeps its slot busy for as long as its stat is not 0.
    for (int i = 0; i < SOZAI_KOSUU_MAX; ++i) busy[static_cast<std::size_t>(i)] = nut(i).stat != 0;
    const auto slot = harvest::spawnSlot(MyUtil::xGetRandom(0, SOZAI_KOSUU_MAX - 1), busy);
    if (!slot) return;
    SozaiNut& grown = nut(*slot);
    // Slots count from 0 and markers from 1, so slot 0 grows at "dummy1".
    const DisplayObject& marker = require("dummy" + std::to_string(*slot + 1));
    grown._start();
    grown.x = marker.x;
    grown.y = marker.y;
}

void GameScene2::moveNut(SozaiNut& n) {
    n.play_loop();
    n.makeLine();
    // The basket is tested first, so a nut touching basket and floor in the same frame counts as
    // caught.
    if (n.isEnterKago()) {
        scoreCatch(n);
    } else if (onFloor(n)) {
        lose(n);
    }
}

bool GameScene2::onFloor(const SozaiNut& n) const {
    // Both clips are measured from their centres. A floor at y 900 and 100 high has its top at
    // 850, and a nut 40 high is lost once its y passes 830.
    const double floorTop = yuka_.y - heightOf(yuka_) / 2;
    return floorTop < n.y + n.height() / 2;
}

void GameScene2::lose(SozaiNut& n) {
    sounds.sozaiFailSound.play(levels.volume100);
    n._end();
    clearCombo();
    showSeiseki(kGradeLost);
}

void GameScene2::scoreCatch(SozaiNut& n) {
    const int s = n.juku;
    combo = harvest::comboAfterCatch(s, combo);
    if (s == harvest::RIPE_STAGE) {
        showSeiseki(kGradeRipe);
        if (combo > 1) showCombo();
    } else {
        // This zeroes the combo before catchPoints reads it below, so an unripe or overripe catch
        // is scored without one.
        clearCombo();
        showSeiseki(s == 4 ? kGradeStage4 : kGradeStage1Or3);
    }
    const double p = harvest::catchPoints(s, combo);
    sozaiCnt += p;
    // The stage and position are used before _end puts the nut away.
    showTensuu(p, n.x, s);
    ++sozaiKosuuCnt;
    if (s >= 1 && s <= 4) ++jukuArray[static_cast<std::size_t>(s - 1)];
    n._end();
    sounds.sozaiGetSound.play(levels.volume30);
}

void GameScene2::showSeiseki(int frame) {
    seisekiIn_.gotoAndStop(frame);
    seiseki_.gotoAndPlay(2);
}

void GameScene2::showCombo() {
    const std::string text = std::to_string(combo) + "COMBO";
    comboText_.setText(text);
    comboText2_.setText(text);
}

void GameScene2::clearCombo() {
    combo = 0;
    if (!comboText_.text().empty()) comboText_.setText("");
    if (!comboText2_.text().empty()) comboText2_.setText("");
}

void GameScene2::showTensuu(double p, double atX, int stage) {
    const unsigned rgb = stage == 4 ? COLOR_STAGE4 : stage == 2 ? COLOR_RIPE : COLOR_STAGE1_3;
    // Popups start TENSUU_RISE, 570, above the basket's top: a basket at y 800 and 100 high gives
    // 750 - 570 = 180. If all ten are in use none is shown, but the grams are already counted.
    const double kagoTop = kago_.y - heightOf(kago_) / 2;
    for (auto& popup : tensuuArray) {
        if (popup->stat != 0) continue;
        popup->show(p, atX, kagoTop - TENSUU_RISE, rgb);
        return;
    }
}

}  // namespace kelvorn::game
