/*
 * Builds the grinding scene from the layout and the save record, wires it to the stage and takes
 * it down again. Construction seeds a first entry, then loads stocks and tables and shows them;
 * frames and touches begin with _start, which attaches play_loop and the handlers to the stage
 * kept in liveStage_. While grinding, stocks change through the add methods, which clamp the value
 * and write it to the shared record at once. _remove detaches the handlers and stops the stone
 * loop, and the destructor detaches again in case _remove did not run.
 */
#include "grind/game_scene1.hpp"

#include <algorithm>
#include <cstdio>

#include "book/book_classes.hpp"
#include "book/zukan.hpp"
#include "grind/change_pop.hpp"
#include "grind/fukidashi.hpp"
#include "grind/grind_classes.hpp"
#include "grind/kelvorn.hpp"
#include "grind/kelvorn_pro.hpp"
#include "grind/sozai_gauge.hpp"
#include "grind/talk_gauge.hpp"
#include "runtime/stage.hpp"
#include "runtime/text_field.hpp"
#include "save/keys.hpp"
#include "shell/main.hpp"
#include "shell/shell_clips.hpp"

namespace kelvorn::game {

namespace keys = save::keys;

namespace {

// The scene's clips are made from symbols bound to its classes, and its
// lines come from the speech table: both must be ready before the layout.
Main& withGrindClasses(Main& main) {
    bindGrindClasses(main.library());
    bindBookClasses(main.library());
    KelvornPro::load(main.library().assetRoot());
    return main;
}

}  // namespace

GameScene1::GameScene1(int sceneNo_, Main& oYa)
    : Scene(sceneNo_, withGrindClasses(oYa), "GrindScene"),
      so(oYa.so),
      sounds(oYa.sounds),
      levels(oYa.levels),
      stageWidth(oYa.fit.stageWidth),
      stageHeight(oYa.fit.stageHeight),
      displayWidth(oYa.fit.displayWidth),
      displaynHeight(oYa.fit.displaynHeight),
      stdX(oYa.fit.stdX),
      stdY(oYa.fit.stdY),
      kelvorn_(require<Kelvorn>("kelvorn")),
      konaMC_(require<MovieClip>("konaMC")),
      konaText_(require<Container>("konaHyouji").require<TextField>("kona_text")),
      sozaiGauge_(require<SozaiGauge>("sozai_gauge")),
      talkGauge_(require<TalkGauge>("talk_gauge")),
      fukidashi_(require<Fukidashi>("fukidashi")),
      newMark_(require<Container>("change_btn").require<MovieClip>("newMark")),
      changePop_(require<ChangePop>("change_pop")),
      zukan_(require<Zukan>("zukan")),
      sokudo_(require<TextField>("sokudoHyouji")),
      konaKey_(keys::konaRyou),
      sozaiKey_(keys::sozaiNokori),
      talkPointKey_(keys::talkPoint) {
    // taps_[0] holds tap1, so area n is found at index n - 1 wherever the array is used.
    for (int n = 1; n <= TAP_AREA_MAX; ++n)
        taps_[static_cast<std::size_t>(n - 1)] = &require("tap" + std::to_string(n));
    require("loading").visible = false;
    require<Fusuma>("fusuma").holdClosed();
    // Runs before the load methods, which then read the seeded values back.
    firstStartUp();
    loadStocks();
    loadTables();
    // Needs talkPoint from loadStocks. The bubble has not started yet, but its stat is 0, so
    // checkMode gives 0 and the gauge shows points.
    showTalkGauge();
    zukan_.setOwner(ZukanOwner::of(*this));
    zukan_.x = ZUKAN_PARKED_X;
    zukan_.y = 0;
    require<Container>("menu_bar").require<MovieClip>("game1_btn").gotoAndStop(2);
    parentMC.setMainSound(1);
    // The curtain ends up topmost, over the popups and the loading cover.
    for (const char* name : {"change_pop", "zukan", "loading", "fusuma"}) bringToTop(require(name));
    fitLayout();
    kelvorn_.hideSoba();
    kelvorn_.kaoMC().setChara(charaNum);
}

GameScene1::~GameScene1() {
    _removeTapEvent();
    if (liveStage_ != nullptr) liveStage_->onEnterFrame().detachOwner(this);
}

// --- Construction ------------------------------------------------------------

void GameScene1::firstStartUp() {
    game1StartUpFlg = save::read(so->data, keys::game1StartUpFlgKey());
    if (game1StartUpFlg != 0) return;
    game1StartUpFlg = 1;
    so->data[std::string(keys::game1StartUpFlg)] = 1;
    // Stored as doubles, the type addKona and addSozai later write under the same keys.
    so->data[konaKey_] = static_cast<double>(FIRST_KONA);
    so->data[sozaiKey_] = static_cast<double>(FIRST_SOZAI);
    for (int n = 1; n <= CHARA_NUM_MAX; ++n) {
        // The characters that need no dishes are there, and seen, from the start.
        const int open = KelvornPro::getCompNum(n) == 0 ? 1 : 0;
        so->data[keys::checkKelvornFlg(n - 1)] = open;
        so->data[keys::kaihouKelvornFlg(n - 1)] = open;
    }
    // One flush covers the flag and the seeds together, so the flag is not written out ahead of
    // the stocks it stands for.
    so->flush();
}

void GameScene1::loadStocks() {
    konaRyou = save::read(so->data, keys::konaRyouForGrinding());
    showKona();
    sozaiNokori = save::read(so->data, keys::sozaiNokoriForGrinding());
    // The gauge gets its scene before the first amount is displayed.
    sozaiGauge_._start(*this);
    sozaiGauge_._display(sozaiNokori, false);
    charaNum = save::read(so->data, keys::charaNumKey());
    talkPoint = save::read(so->data, keys::talkPointKey());
}

void GameScene1::loadTables() {
    for (int i = 0; i < ITEM_NUM_MAX; ++i) {
        const auto at = static_cast<std::size_t>(i);
        shojiItemArray[at] = save::read(so->data, keys::itemKey(i));
        zukanCheckArray[at] = save::read(so->data, keys::checkKey(i));
    }
    for (int i = 0; i < CHARA_NUM_MAX; ++i) {
        const auto at = static_cast<std::size_t>(i);
        // Negative entries become 0, so both tables hold 0 or a positive flag; _start looks for
        // exactly 1.
        checkKelvornFlg[at] = std::max(0, save::read(so->data, keys::checkKelvornFlgKey(i)));
        kaihouKelvornFlg[at] = std::max(0, save::read(so->data, keys::kaihouKelvornFlgKey(i)));
    }
}

// Adds to the positions from the layout, so it may run only once per scene. With stdY at -80, the
// ingredient gauge and change button gain 40 in y, and the flour and speed displays lose 40.
void GameScene1::fitLayout() {
    const double barY = parentMC.fit.bottomBarY();
    require("menu_bar").y = barY;
    require("tips_bar").y = barY;
    // Tall screens spread the side items towards the top and bottom edges.
    require("sozai_gauge").y += -stdY / 2.0;
    require("change_btn").y += -stdY / 2.0;
    require("konaHyouji").y += stdY / 2.0;
    auto& sokudoHyouji = require("sokudoHyouji");
    sokudoHyouji.y += stdY / 2.0;
    sokudoHyouji.mouseEnabled = false;
}

// --- Start and removal -------------------------------------------------------

void GameScene1::_start() {
    // Loads the stored story turns before frames run: talk points saved at 2000 can start a story
    // in the first step, which would otherwise be story 1.
    fukidashi_._start(*this);
    if (DisplayObject* loading = childByName("loading")) removeChild(*loading);
    liveStage_ = &parentMC.stage();
    liveStage_->onEnterFrame().attach(this, &GameScene1::play_loop);
    attachTapEvents();
    bool fresh = false;
    // Fresh means unlocked but not yet seen: kaihou 1 with check 0 counts, 1 with 1 does not. One
    // such character is enough for the mark.
    for (std::size_t i = 0; i < kaihouKelvornFlg.size(); ++i)
        fresh = fresh || (kaihouKelvornFlg[i] == 1 && checkKelvornFlg[i] != 1);
    newMark_.gotoAndStop(fresh ? 2 : 1);
    newMark_.visible = fresh;
    require<Fusuma>("fusuma").open();
}

DisplayObject& GameScene1::menuButton(const char* name) const {
    return require<Container>("menu_bar").require(name);
}

void GameScene1::attachTapEvents() {
    liveStage_->onTouchDown().attach(this, &GameScene1::_trackPointer);
    liveStage_->onTouchMove().attach(this, &GameScene1::_trackPointer);
    liveStage_->onTouchUp().attach(this, &GameScene1::_trackPointer);
    liveStage_->onTouchUp().attach(this, &GameScene1::_releaseHandle);
    kelvorn_.handle().onTouchDown().attach(this, &GameScene1::_gripHandle);
    kelvorn_.kaoMC().onTouchDown().attach(this, &GameScene1::_tapKelvorn);
    menuButton("zukan_btn").onTouchDown().attach(this, &GameScene1::_openZukan);
    zukan_.require("close_btn").onTouchDown().attach(this, &GameScene1::_closeZukan);
    menuButton("game2_btn").onTouchDown().attach(this, &GameScene1::_game2_btn);
    menuButton("game3_btn").onTouchDown().attach(this, &GameScene1::_game3_btn);
    menuButton("title_btn").onTouchDown().attach(this, &GameScene1::title_back);
    require("change_btn").onTouchDown().attach(this, &GameScene1::_openChangePop);
    require("konaHyouji").onTouchDown().attach(this, &GameScene1::_tapKonaHyouji);
}

// Called by _remove and again by the destructor, so it has to bear repetition, buttons already
// gone and a scene that was not started, where liveStage_ is null.
void GameScene1::_removeTapEvent() {
    if (liveStage_ != nullptr) {
        for (TouchPhase phase : {TouchPhase::Down, TouchPhase::Move, TouchPhase::Up})
            liveStage_->touchHandlers(phase).detachOwner(this);
    }
    kelvorn_.handle().onTouchDown().detachOwner(this);
    kelvorn_.kaoMC().onTouchDown().detachOwner(this);
    if (auto* bar = child<Container>("menu_bar")) {
        for (const char* name : {"zukan_btn", "game2_btn", "game3_btn", "title_btn"}) {
            if (DisplayObject* b = bar->childByName(name)) b->onTouchDown().detachOwner(this);
        }
    }
    for (const char* name : {"change_btn", "konaHyouji"}) {
        if (DisplayObject* o = childByName(name)) o->onTouchDown().detachOwner(this);
    }
    if (DisplayObject* close = zukan_.childByName("close_btn"))
        close->onTouchDown().detachOwner(this);
}

std::vector<Container*> GameScene1::adContainers() {
    return {this, &zukan_};
}

void GameScene1::_remove() {
    stopAd();
    if (liveStage_ != nullptr) liveStage_->onEnterFrame().detach(this, &GameScene1::play_loop);
    _removeTapEvent();
    // A voice still playing may end while the removed scene is alive; this makes _voiceEnd ignore
    // it.
    voiceListening_ = false;
    // A stone loop runs for hours; it must not outlive the scene.
    stopIshiSound();
}

void GameScene1::changeGame() {
    parentMC.changeGame(nextSceneNum);
}

void GameScene1::startAd() {
    parentMC.ad_fotter->_setDisplayFotter(40);
    parentMC.ad_fotter->_start();
    startIconAd();
    require("tips_bar").visible = true;
}

void GameScene1::stopAd() {
    require("tips_bar").visible = false;
    parentMC.ad_fotter->_stop();
    stopIconAd();
}

// --- Voice and stocks --------------------------------------------------------------

void GameScene1::talkKelvorn() {
    // The range check guards the index charaNum - 1 into kaoSound. voiceFlg stays 1 until
    // _voiceEnd clears it, so a second call meanwhile does nothing.
    if (charaNum < 1 || charaNum > CHARA_NUM_MAX || voiceFlg == 1) return;
    voiceFlg = 1;
    // Set before play, because _voiceEnd returns at once without it and voiceFlg would then stay
    // 1.
    voiceListening_ = true;
    // The voice may end after the scene is gone; the handler checks first.
    sounds.kaoSound[static_cast<std::size_t>(charaNum - 1)].play(
        levels.volume100, 1, [weak = weak_from_this()] {
            if (const auto self = weak.lock()) static_cast<GameScene1&>(*self)._voiceEnd();
        });
}

void GameScene1::_voiceEnd() {
    if (!voiceListening_) return;
    voiceListening_ = false;
    voiceFlg = 0;
    kelvorn_.kaoMC().stopCharaTalk();
}

void GameScene1::addSozai(double tsuikaSozai) {
    // With 0.75 left, taking 1.25 gives -0.5, which is held at 0; a refill stops at 2000.
    sozaiNokori = std::clamp(sozaiNokori + tsuikaSozai, 0.0, static_cast<double>(SOZAI_MAX));
    sozaiGauge_._display(sozaiNokori, false);
    so->data[sozaiKey_] = sozaiNokori;
    so->flush();
}

void GameScene1::showKona() {
    char text[32];
    // KONA_MAX prints as 9999.99, which fits the buffer, and snprintf cuts off anything longer.
    std::snprintf(text, sizeof text, "%.2f", konaRyou);
    // Laid out again only when the amount shown changes.
    if (konaText_.text() != text) konaText_.setText(text);
}

void GameScene1::addKona(double tsuikaKona) {
    // 9999.5 plus 0.75 ends at 9999.99, not 10000.25, so the text keeps to four digits before the
    // point.
    konaRyou = std::clamp(konaRyou + tsuikaKona, 0.0, KONA_MAX);
    showKona();
    so->data[konaKey_] = konaRyou;
    so->flush();
}

void GameScene1::addTalkPoint(int point) {
    // 1999 plus 4 stops at 2000, so the 3 points over are lost and freeTalk's full deduction
    // leaves 0.
    talkPoint = std::clamp(talkPoint + point, 0, TALK_POINT_MAX);
    so->data[talkPointKey_] = talkPoint;
    so->flush();
}

}  // namespace kelvorn::game
