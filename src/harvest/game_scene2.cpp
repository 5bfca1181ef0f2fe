/*
 * Builds the harvest scene, attaches and detaches its listeners, and carries it from time up to
 * the result popup. The constructor loads the saved record, makes the pools and sets the drawing
 * order; _start then takes the stage and makes the scene touchable. gameFlag tells the handlers
 * which phase they are in. At time up, gameOver plays two clips side by side, and a frame script
 * on one of them starts the popup, whose last step calls gameOver3 to bring back the menu. Tearing
 * down can happen more than once, so it checks what is still there.
 */
#include "harvest/game_scene2.hpp"

#include "book/book_classes.hpp"
#include "book/zukan.hpp"
#include "harvest/game_over_pop.hpp"
#include "harvest/harvest_classes.hpp"
#include "harvest/kago.hpp"
#include "harvest/sozai_nut.hpp"
#include "harvest/tensuu.hpp"
#include "runtime/stage.hpp"
#include "runtime/text_field.hpp"
#include "save/keys.hpp"
#include "shell/main.hpp"
#include "shell/shell_clips.hpp"

namespace kelvorn::game {

namespace keys = save::keys;

namespace {

// The scene's clips are made by their classes: bound before the layout.
Main& withHarvestClasses(Main& main) {
    bindHarvestClasses(main.library());
    bindBookClasses(main.library());
    return main;
}

// Clips out of use are moved this far right instead of being removed, so they can be brought back
// by setting x.
constexpr double kParkedX = 5000;

}  // namespace

// The classes are bound while the base's arguments are worked out, ahead of the typed lookups
// below. seisekiIn_ is looked up through seiseki_, so it must stay declared after it.
GameScene2::GameScene2(int sceneNo_, Main& oYa)
    : Scene(sceneNo_, withHarvestClasses(oYa), "HarvestScene"),
      so(oYa.so),
      sounds(oYa.sounds),
      levels(oYa.levels),
      stageWidth(oYa.fit.stageWidth),
      stageHeight(oYa.fit.stageHeight),
      displaynHeight(oYa.fit.displaynHeight),
      stdY(oYa.fit.stdY),
      kago_(require<Kago>("kago")),
      yuka_(require("yuka")),
      timeText_(require<Container>("timeCounter").require<TextField>("time_text")),
      comboText_(require<Container>("comboHyouji").require<TextField>("combo_text")),
      comboText2_(require<Container>("comboHyouji").require<TextField>("combo_text2")),
      seiseki_(require<MovieClip>("seiseki")),
      seisekiIn_(seiseki_.require<MovieClip>("_in")),
      goPop_(require<GameOverPop>("go_pop")),
      zukan_(require<Zukan>("zukan")) {
    require("loading").visible = false;
    loadRecord();
    makePools();
    zukan_.setOwner(ZukanOwner::of(*this));
    zukan_.x = ZUKAN_PARKED_X;
    zukan_.y = 0;
    clearCombo();
    kago_._display(0);
    // This scene's own button is set to its second frame and gets no handler in attachTapEvents.
    require<Container>("menu_bar").require<MovieClip>("game2_btn").gotoAndStop(2);
    parentMC.setMainSound(1);
    wireClips();
    applyStackingOrder();
    const double barY = parentMC.fit.bottomBarY();
    require("menu_bar").y = barY;
    require("tips_bar").y = barY;
    // The curtain stays shut until _start opens it.
    require<Fusuma>("fusuma").holdClosed();
}

GameScene2::~GameScene2() {
    _removeTapEvent();
    if (liveStage_ != nullptr) liveStage_->onEnterFrame().detachOwner(this);
}

// --- Construction ------------------------------------------------------------

void GameScene2::loadRecord() {
    // Whole grams: the result popup adds the harvest to this.
    sozaiNokori = static_cast<int>(save::read(so->data, keys::sozaiNokoriForStock()));
    for (int i = 0; i < ITEM_NUM_MAX; ++i) {
        const auto at = static_cast<std::size_t>(i);
        shojiItemArray[at] = save::read(so->data, keys::itemKey(i));
        zukanCheckArray[at] = save::read(so->data, keys::checkKey(i));
    }
}

void GameScene2::makePools() {
    for (auto& nut : sozaiNuts) {
        nut = std::make_shared<SozaiNut>(parentMC.library(), *this);
        // Parked out of view until spawn places the nut at its slot's marker; the slot number is
        // its index in this array.
        nut->x = kParkedX;
        addChild(nut);
    }
    for (auto& popup : tensuuArray) {
        popup = std::make_shared<Tensuu>(parentMC.library());
        popup->x = kParkedX;
        addChild(popup);
    }
}

void GameScene2::wireClips() {
    // gameOver starts goTimer and fusuma2 on frame 2 together, so the frame numbers here share one
    // timeline: curtain sounds at 32 and 48, the popup at 52, and the curtain parked at 56.
    require<MovieClip>("goTimer").addFrameScript(52, [this] { gameOver2(); });
    auto& fusuma2 = require<MovieClip>("fusuma2");
    fusuma2.addFrameScript(32, [this] { sounds.fusumaSound1.play(levels.volume100); });
    fusuma2.addFrameScript(48, [this] { sounds.fusumaSound2.play(levels.volume100); });
    fusuma2.addFrameScript(56, [&fusuma2] {
        fusuma2.x = kParkedX;
        fusuma2.gotoAndStop(1);
    });
    seiseki_.visible = false;
    // The grade picture switches itself on and off. showSeiseki plays it from frame 2, which shows
    // it, and on coming round to frame 1 it hides again.
    seiseki_.addFrameScript(1, [this] { seiseki_.visible = false; });
    seiseki_.addFrameScript(2, [this] { seiseki_.visible = true; });
    require("yuuhi").mouseEnabled = false;
    // These clips are drawn over the cat or the nuts and would otherwise catch touches meant for
    // them.
    for (const char* name : {"comboHyouji", "seiseki", "timeUpMC", "yuuhi"}) {
        auto& clip = require<Container>(name);
        clip.mouseEnabled = false;
        clip.mouseChildren = false;
    }
}

void GameScene2::applyStackingOrder() {
    // Each call puts its clip above all earlier ones, so the lists run from back to front and the
    // curtain ends on top. Clips not named stay behind. The pools must exist, and "loading" must
    // still be a child, when this runs.
    for (const char* name : {"yuka", "neko", "kelvorn", "yuuhi", "comboHyouji", "timeCounter"})
        bringToTop(require(name));
    for (auto& nut : sozaiNuts) bringToTop(*nut);
    for (auto& popup : tensuuArray) bringToTop(*popup);
    for (const char* name : {"kago", "seiseki", "timeUpMC", "fusuma2", "go_pop", "tips_bar",
                             "menu_bar", "startTap", "zukan", "loading", "fusuma"})
        bringToTop(require(name));
}

// --- Start and removal -------------------------------------------------------

void GameScene2::_start() {
    if (DisplayObject* loading = childByName("loading")) removeChild(*loading);
    // Must come before attachTapEvents, which listens on the stage.
    liveStage_ = &parentMC.stage();
    attachTapEvents();
    auto& startTap = require("startTap");
    startTap.x = stageWidth / 2.0;
    startTap.y = stageHeight / 2.0 - 100;
    require<Fusuma>("fusuma").open();
}

DisplayObject& GameScene2::menuButton(const char* name) const {
    return require<Container>("menu_bar").require(name);
}

void GameScene2::attachTapEvents() {
    menuButton("zukan_btn").onTouchDown().attach(this, &GameScene2::_openZukan);
    zukan_.require("close_btn").onTouchDown().attach(this, &GameScene2::_closeZukan);
    menuButton("game1_btn").onTouchDown().attach(this, &GameScene2::_game1_btn);
    menuButton("game3_btn").onTouchDown().attach(this, &GameScene2::_game3_btn);
    menuButton("title_btn").onTouchDown().attach(this, &GameScene2::title_back);
    require("startTap").onTouchDown().attach(this, &GameScene2::_start_in);
    goPop_.require("close_btn").onTouchDown().attach(this, &GameScene2::_close_go_pop);
    for (auto& nut : sozaiNuts) nut->onTouchDown().attach(this, &GameScene2::_tapDownNut);
    require("neko").onTouchDown().attach(this, &GameScene2::_playNeko);
    // The release is heard on the stage rather than on the nut, because a flick ends away from the
    // nut it began on.
    liveStage_->onTouchUp().attach(this, &GameScene2::_tapUpSozai);
}

// Called when the curtain closes, on removal and from the destructor, so it must bear being
// repeated. It looks children up with childByName, which allows for a missing one, and skips empty
// nut slots.
void GameScene2::_removeTapEvent() {
    if (liveStage_ != nullptr) liveStage_->onTouchUp().detachOwner(this);
    if (auto* bar = child<Container>("menu_bar")) {
        for (const char* name : {"zukan_btn", "game1_btn", "game3_btn", "title_btn"}) {
            if (DisplayObject* b = bar->childByName(name)) b->onTouchDown().detachOwner(this);
        }
    }
    for (const char* name : {"startTap", "neko"}) {
        if (DisplayObject* o = childByName(name)) o->onTouchDown().detachOwner(this);
    }
    if (DisplayObject* close = goPop_.childByName("close_btn"))
        close->onTouchDown().detachOwner(this);
    if (DisplayObject* close = zukan_.childByName("close_btn"))
        close->onTouchDown().detachOwner(this);
    for (auto& nut : sozaiNuts) {
        if (nut) nut->onTouchDown().detachOwner(this);
    }
}

void GameScene2::_remove() {
    if (liveStage_ != nullptr) liveStage_->onEnterFrame().detach(this, &GameScene2::play_loop);
    _removeTapEvent();
    // A meow still sounding will then find nobody listening, and _catVoiceEnd does nothing.
    catListening_ = false;
    stopAd();
}

std::vector<Container*> GameScene2::adContainers() {
    return {this, &zukan_};
}

void GameScene2::changeGame() {
    parentMC.changeGame(nextSceneNum);
}

void GameScene2::startAd() {
    // No ad is started while the harvest runs, but the tips bar is shown in every phase.
    if (gameFlag != 1) {
        parentMC.ad_fotter->_setDisplayFotter(40);
        parentMC.ad_fotter->_start();
    }
    require("tips_bar").visible = true;
}

void GameScene2::stopAd() {
    require("tips_bar").visible = false;
    parentMC.ad_fotter->_stop();
}

// --- Time up and the result ------------------------------------------------------

void GameScene2::gameOver() {
    // Flicks are refused from this point, as _tapDownSozai and _tapUpSozai both require gameFlag
    // 1.
    gameFlag = 2;
    liveStage_->onEnterFrame().detach(this, &GameScene2::play_loop);
    require<MovieClip>("goTimer").gotoAndPlay(2);
    // The record is settled now, well before the popup's gauge step reads kirokuUpdFlg.
    keepKiroku();
    nextSceneNum = 2;
    auto& timeUp = require<MovieClip>("timeUpMC");
    timeUp.x = stageWidth / 2.0;
    timeUp.y = stageHeight / 2.0;
    timeUp.gotoAndPlay(2);
    seiseki_.visible = false;
    require("comboHyouji").visible = false;
    sounds.timeUpSound.play(levels.volume250);
    auto& fusuma2 = require<MovieClip>("fusuma2");
    fusuma2.x = stageWidth / 2.0;
    fusuma2.y = stageHeight / 2.0;
    fusuma2.gotoAndPlay(2);
}

void GameScene2::keepKiroku() {
    const double stored = save::read(so->data, keys::kirokuKey());
    // A stored value of 0 or less counts as having no record yet. Storing and announcing are
    // separate results: the flag for the popup's mark is raised just when koushin is set.
    const auto outcome =
        harvest::kirokuAfter(stored > 0 ? std::optional<double>(stored) : std::nullopt, sozaiCnt);
    if (!outcome.store) return;
    so->data[std::string(keys::kiroku)] = sozaiCnt;
    so->flush();
    if (outcome.koushin) kirokuUpdFlg = 1;
}

void GameScene2::gameOver2() {
    goPop_.x = 0;
    goPop_.y = 0;
    // jukuArray goes by reference and the popup counts it down, so the tally is spent once the
    // nuts have been released there.
    goPop_._start(*this, sozaiKosuuCnt, sozaiCnt, jukuArray);
}

void GameScene2::gameOver3() {
    auto& bar = require("menu_bar");
    // Undoes the parking done by _start_in, so the menu can be touched again after the result.
    bar.x = 0;
    bar.y = parentMC.fit.bottomBarY();
}

}  // namespace kelvorn::game
