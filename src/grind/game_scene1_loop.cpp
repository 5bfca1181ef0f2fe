// One frame of the grinding scene, step by step in the order play_loop
// runs them.
#include <algorithm>
#include <cmath>

#include "grind/fukidashi.hpp"
#include "grind/game_scene1.hpp"
#include "grind/kelvorn.hpp"
#include "grind/mill_motion.hpp"
#include "grind/talk_gauge.hpp"
#include "shell/main.hpp"

namespace kelvorn::game {

namespace {

// What each speed level does per grinding frame. Faster turning pays:
// flour per unit of ingredient rises from 0.5 to 1.
struct LevelEffect {
    int prevSpeedLevel;  // whose coasting limit applies after a release
    int ishiSound;
    double sozai;
    double kona;
    int talkPoint;  // in the middle ring only
};

// Indexed by speed level, 0 for a mill that is not turning. At level 2 a frame takes 1.25 of
// ingredient and gives 0.75 of flour, a yield of 0.6.
constexpr std::array<LevelEffect, SpeedLevel::LEVEL_MAX + 1> kLevelEffects = {{
    {1, 0, 0, 0, 0},
    {1, 0, 0.5, 0.25, 1},
    {2, 1, 1.25, 0.75, 2},
    {3, 2, 1.5, 1.25, 3},
    {4, 3, 2, 2, 4},
}};

constexpr int kMiddleRing = 3;
constexpr int kInnerDisc = 5;
constexpr int kCentre = 6;

// Areas 1 to 5 turn the mill, the inner disc included. The centre (6), no area (0) and off screen
// (-1) do not.
bool onRing(int area) {
    return area >= 1 && area <= kInnerDisc;
}

}  // namespace

// The hold step comes first, so talk points earned in this frame can start a story at once, and
// the gauge and ingredient display show the same frame's result.
void GameScene1::play_loop() {
    detectArea();
    if (tapFlg == 0) {
        holdReleased();
    } else if (tapFlg == 1) {
        holdOffRing();
    } else {
        holdGrinding();
    }
    freeTalk();
    showTalkGauge();
    fukidashi_.play_loop();
    // applySpeedLevel leaves the stream as it is once the stock is empty, so it is ended here,
    // also in the frame that used up the last of it.
    if (sozaiNokori <= 0) showKonaFrame(1);
    // A stock of 1249 gives 1249 / 50 = 24.98, shown as 24; below 50 the count is 0.
    const double nuts = std::clamp(std::floor(sozaiNokori / SOBA_HYOUJI_TANNI), 0.0,
                                   static_cast<double>(SOBANOMI_MAX));
    kelvorn_.showSoba(static_cast<int>(nuts));
    sokudo_.add(kelvorn_.getSpeed());
    kelvorn_.play_loop();
}

// --- Where the finger is ---------------------------------------------------------

void GameScene1::detectArea() {
    const Point onStage = localToGlobal({mouseX, mouseY});
    nowAreaNum = 0;
    // Innermost first: the rings are nested, each drawn as its own band.
    for (int n = TAP_AREA_MAX; n >= 1; --n) {
        if (taps_[static_cast<std::size_t>(n - 1)]->hitTestPoint(onStage.x, onStage.y, true)) {
            nowAreaNum = n;
            break;
        }
    }
    if (mouseX < stdX || mouseX > stdX + displayWidth || mouseY < stdY ||
        mouseY > stdY + displaynHeight) {
        nowAreaNum = -1;
    }
}

void GameScene1::dispAreaMsg(int area) {
    if (area < -1 || area > kCentre) return;
    fukidashi_.dispPosSerif(charaNum, std::max(area, 0));
}

// --- The hold states -----------------------------------------------------------------

void GameScene1::holdReleased() {
    sozaiSetsumeiFlg = 0;
    hyoukaCnt = 0;
    kelvorn_.handle().gotoAndStop(1);
    speed.speedLevel = 0;
    speed.prime();
    setIshiSound(0);
    showKonaFrame(1);
    // speedLevel was cleared above, so coasting goes by prevSpeedLevel, which still holds what
    // applySpeedLevel stored in the last grinding frame.
    if (kanseiFlg == 1) coast();
}

void GameScene1::holdOffRing() {
    if (!onRing(nowAreaNum)) return;
    tapFlg = 2;
    // Measuring starts here, so the path the finger took outside the rings does not count as speed
    // in the first grinding frame.
    prevMouseX = static_cast<int>(mouseX);
    prevMouseY = static_cast<int>(mouseY);
}

void GameScene1::holdGrinding() {
    kelvorn_.handle().gotoAndStop(2);
    kanseiFlg = 1;
    evaluate();
    if (nowAreaNum == 0 || nowAreaNum == kCentre) {
        // The rest of the frame still runs, so the else branch sets level 0 and applySpeedLevel
        // silences the stone and ends the stream.
        tapFlg = 1;
        sounds.releaseSound.play(levels.volume100);
        dispAreaMsg(nowAreaNum);
    }
    if (nowAreaNum == kInnerDisc) dispAreaMsg(kInnerDisc);
    if (onRing(nowAreaNum)) {
        // Runs before the speed update, so its click goes by the previous frame's level.
        _moveKelvorn(nowAreaNum);
        speed.update(getMouseSpeed());
    } else {
        speed.speedLevel = 0;
        speed.prime();
    }
    applySpeedLevel();
}

void GameScene1::evaluate() {
    if (sozaiNokori <= 0) {
        // Asked once per hold, even when the bubble is busy.
        if (sozaiSetsumeiFlg != 0) return;
        sozaiSetsumeiFlg = 1;
        if (fukidashi_.setSysSerif(charaNum, Fukidashi::SYS_SOZAI)) talkKelvorn();
    } else if (hyoukaCnt < HYOUKA_KANKAKU) {
        hyoukaArray[static_cast<std::size_t>(hyoukaCnt++)] = nowAreaNum;
    } else {
        int sum = 0;
        for (const int area : hyoukaArray) sum += area;
        dispAreaMsg(static_cast<int>(std::floor(sum / static_cast<double>(HYOUKA_KANKAKU) + 0.5)));
        hyoukaCnt = 0;
    }
}

// --- Turning ---------------------------------------------------------------------------

void GameScene1::_moveKelvorn(int area) {
    const DisplayObject& tap = *taps_[static_cast<std::size_t>(area - 1)];
    const Point p = tap.globalToLocal(localToGlobal({mouseX, mouseY}));
    const int target = MillMotion::targetFrame(p.x, p.y);
    const int current = kelvorn_.currentFrame();
    // defFrame keeps the last real step here, and coast starts from it after a release.
    if (target == current) return;
    defFrame = MillMotion::shortestStep(target, current);
    kelvorn_.gotoAndStop(target);
    // The slow mill clicks at each step it takes.
    if (speed.speedLevel == 1) sounds.ishiSound1.play(levels.volume100);
}

void GameScene1::_moveKelvorn2(int steps) {
    const int next = MillMotion::moved(kelvorn_.currentFrame(), steps);
    if (next != kelvorn_.currentFrame()) kelvorn_.gotoAndStop(next);
}

void GameScene1::coast() {
    // Less than one whole frame in either direction ends the coasting: 0.9 and -0.9 both truncate
    // to 0.
    if (std::trunc(defFrame) == 0) {
        defFrame = 0;
        kanseiFlg = 0;
        prevSpeedLevel = 0;
        return;
    }
    defFrame = MillMotion::coast(defFrame, prevSpeedLevel);
    _moveKelvorn2(static_cast<int>(std::trunc(defFrame)));
}

// A move of 3 across and 4 down gives 5. The stored point is replaced, so a second call in the
// same frame would give 0.
int GameScene1::getMouseSpeed() {
    const int x = static_cast<int>(mouseX);
    const int y = static_cast<int>(mouseY);
    const double dx = prevMouseX - x;
    const double dy = prevMouseY - y;
    prevMouseX = x;
    prevMouseY = y;
    return static_cast<int>(std::sqrt(dx * dx + dy * dy));
}

// --- Grinding --------------------------------------------------------------------------

void GameScene1::applySpeedLevel() {
    const int level = speed.speedLevel;
    const LevelEffect& effect = kLevelEffects[static_cast<std::size_t>(level)];
    prevSpeedLevel = effect.prevSpeedLevel;
    setIshiSound(effect.ishiSound);
    if (level == 0) {
        showKonaFrame(1);
        konaFrameNum = 0;
        return;
    }
    // With an empty stock the stone keeps its sound, but no flour is made and no talk points are
    // earned.
    if (sozaiNokori <= 0) return;
    // Ingredient first, so the frame that empties the stock still yields in full.
    addSozai(-effect.sozai);
    addKona(effect.kona);
    showStream(level);
    if (nowAreaNum == kMiddleRing) addTalkPoint(effect.talkPoint);
}

void GameScene1::showStream(int level) {
    const int frame = level + 2;
    if (konaMC_.currentFrame() != frame) {
        konaMC_.gotoAndStop(frame);
        // The new stream carries on where the last one was.
        if (auto* inner = konaMC_.child<MovieClip>("_in"))
            inner->gotoAndPlay(konaFrameNum == 0 ? 1 : konaFrameNum);
    }
    // Remembered in each grinding frame, so a change from level 2 to 3, frame 4 to 5, resumes at
    // the same inner frame.
    if (auto* inner = konaMC_.child<MovieClip>("_in")) konaFrameNum = inner->currentFrame();
}

void GameScene1::showKonaFrame(int frame) {
    if (konaMC_.currentFrame() != frame) konaMC_.gotoAndStop(frame);
}

// --- Talk ------------------------------------------------------------------------------

void GameScene1::freeTalk() {
    // Retried every frame until the bubble is free; this voice neither waits
    // for nor blocks the others.
    if (talkPoint < TALK_POINT_MAX || !fukidashi_.setFreeTalk(charaNum)) return;
    sounds.kaoSound[static_cast<std::size_t>(charaNum - 1)].play(levels.volume100);
    addTalkPoint(-TALK_POINT_MAX);
}

void GameScene1::showTalkGauge() {
    // The points were spent as the story began, so the gauge is drawn full until the talk has run
    // through its lines.
    if (fukidashi_.checkMode() == Fukidashi::MODE_FREE) {
        if (talkGauge_.showFull()) sounds.piroSound.play(levels.volume50);
    } else {
        talkGauge_.showPoints(talkPoint, tapFlg != 0 && sozaiNokori > 0);
    }
}

// --- Stone sounds ----------------------------------------------------------------------

void GameScene1::setIshiSound(int n) {
    // Called frame after frame; without this check the loop would start afresh each time.
    if (n == ishiSoundFlg) return;
    ishiSoundFlg = n;
    // The old loop is stopped first, because its channel id is about to be overwritten.
    stopIshiSound();
    const GameSound* loops[] = {&sounds.ishiSound1, &sounds.ishiSound2, &sounds.ishiSound3,
                                &sounds.ishiSound4};
    // For 0 the first loop runs silently; 1 to 3 pick ishiSound2 to ishiSound4.
    const SoundLevel& level = n == 0 ? levels.volume0 : levels.volume100;
    ishiChannel_ = loops[std::clamp(n, 0, 3)]->play(level, ISHI_LOOP_REPEATS);
}

void GameScene1::stopIshiSound() {
    if (ishiChannel_ == platform::kNoChannel) return;
    parentMC.platform().audio.stop(ishiChannel_);
    ishiChannel_ = platform::kNoChannel;
}

}  // namespace kelvorn::game
