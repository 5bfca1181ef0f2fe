/*
 * Shows the character's lines in the bubble and steps a talk through its three slots. The request
 * methods end in show, which sets text, face and a fresh count; play_loop then counts the line out
 * and either moves on through nextLine or hides the bubble. A nonzero sysSerifNum or freeSerifNum
 * means a talk is running, and new requests are refused meanwhile. _start has to run first to
 * supply the record, the face and the stored turns.
 */
#include "grind/fukidashi.hpp"

#include "grind/game_scene1.hpp"
#include "grind/kao_mc.hpp"
#include "grind/kelvorn.hpp"
#include "grind/kelvorn_pro.hpp"
#include "save/keys.hpp"

namespace kelvorn::game {

Fukidashi::Fukidashi(Library& library, const Symbol& symbol)
    : MovieClip(library, symbol), hintText_(require<TextField>("hint_text")) {
    for (int i = 0; i < CHARA_MAX; ++i)
        talkNumKeys_[static_cast<std::size_t>(i)] = save::keys::talkNum(i);
    talkNumArray.fill(1);
    gotoAndStop(1);
    visible = false;
}

void Fukidashi::_start(GameScene1& parentMC) {
    so = parentMC.so;
    kaoMC = &parentMC.kelvorn().kaoMC();
    CHARA_NUM_MAX = parentMC.CHARA_NUM_MAX;
    for (int i = 0; i < CHARA_MAX; ++i) {
        // Zero or a negative entry becomes story 1; the upper limit is checked in setFreeTalk.
        const int stored = save::read(so->data, save::keys::talkNumKey(i));
        talkNumArray[static_cast<std::size_t>(i)] = stored > 0 ? stored : 1;
    }
}

void Fukidashi::show(int frame, int slot) {
    hintText_.setText(KelvornPro::getCharaSerif(charaNum, slot));
    gotoAndStop(frame);
    visible = true;
    stat = 1;
    dispCnt = 0;
    if (kaoMC != nullptr) {
        kaoMC->setCharaHyoujou(KelvornPro::getHyoujouNum(charaNum, slot));
        kaoMC->startCharaTalk();
    }
}

void Fukidashi::dispPosSerif(int chara, int serif) {
    // A line asked for on every frame is shown once.
    if (chara == charaNum && serif == serifNum) return;
    // Tested before anything is stored, because nextLine reads charaNum for the rest of the
    // running talk.
    if (talkRunning()) return;
    charaNum = chara;
    serifNum = serif;
    show(MODE_POS, serif);
}

bool Fukidashi::setSysSerif(int chara, int sys) {
    if (sys < 1 || sys > SYSTEM_SERIF_MAX || talkRunning()) return false;
    charaNum = chara;
    sysSerifNum = sys;
    // Talk 2 starts at slot 7 + 1 * 3 = 10 and dispSysSerif gives it the end slot 13, so it shows
    // 10, 11 and 12.
    serifLineCnt = SYS_START_INDEX + (sys - 1) * SERIF_LINE;
    show(MODE_SYS, serifLineCnt);
    return true;
}

bool Fukidashi::setFreeTalk(int chara) {
    if (chara < 1 || chara > CHARA_NUM_MAX || chara > CHARA_MAX || talkRunning()) return false;
    const auto index = static_cast<std::size_t>(chara - 1);
    int& turn = talkNumArray[index];
    // A stored turn beyond the fifteen stories would show three empty bubbles.
    if (turn < 1 || turn > FREE_SERIF_MAX) turn = 1;
    charaNum = chara;
    freeSerifNum = turn;
    serifLineCnt = FREE_START_INDEX + (turn - 1) * SERIF_LINE;
    show(MODE_FREE, serifLineCnt);
    // Advanced and saved as the story starts, so one cut short is not told again next time; 15
    // wraps to 1.
    turn = turn + 1 > FREE_SERIF_MAX ? 1 : turn + 1;
    saveTalkNum(chara - 1);
    return true;
}

void Fukidashi::saveTalkNum(int charaIndex) {
    if (!so) return;
    const auto i = static_cast<std::size_t>(charaIndex);
    so->data[talkNumKeys_[i]] = talkNumArray[i];
    so->flush();
}

void Fukidashi::play_loop() {
    if (stat == 0) return;
    if (dispCnt < DISP_TIME_MAX) {
        ++dispCnt;
    } else if (!talkRunning()) {
        deleteFukidashi();
        if (kaoMC != nullptr) kaoMC->stopCharaTalk();
    } else if (sysSerifNum != 0) {
        dispSysSerif();
    } else {
        dispFreeSerif();
    }
}

void Fukidashi::dispSysSerif() {
    nextLine(SYS_START_INDEX + sysSerifNum * SERIF_LINE, sysSerifNum);
}

void Fukidashi::dispFreeSerif() {
    nextLine(FREE_START_INDEX + freeSerifNum * SERIF_LINE, freeSerifNum);
}

void Fukidashi::nextLine(int endSlot, int& talkNum) {
    dispCnt = 0;
    ++serifLineCnt;
    // endSlot is one past the talk's last slot. talkNum is the caller's sysSerifNum or
    // freeSerifNum, so zeroing it makes talkRunning false and the next time-out hides the bubble.
    if (serifLineCnt >= endSlot) {
        // The last line stays on show as a plain bubble.
        serifLineCnt = 0;
        talkNum = 0;
        return;
    }
    hintText_.setText(KelvornPro::getCharaSerif(charaNum, serifLineCnt));
    if (kaoMC != nullptr) {
        kaoMC->setCharaHyoujou(KelvornPro::getHyoujouNum(charaNum, serifLineCnt));
        kaoMC->startCharaTalk();
    }
}

int Fukidashi::checkMode() const {
    if (stat == 0) return 0;
    if (sysSerifNum != 0) return MODE_SYS;
    if (freeSerifNum != 0) return MODE_FREE;
    return MODE_POS;
}

void Fukidashi::deleteFukidashi() {
    visible = false;
    stat = 0;
    // dispAreaMsg asks for slots from 0 up, so -1 lets the same position line show again.
    serifNum = -1;
    dispCnt = 0;
    serifLineCnt = 0;
    sysSerifNum = 0;
    freeSerifNum = 0;
}

}  // namespace kelvorn::game
