/*
 * Runs the kneading screen as a cycle. The dialog settles the flour and the dish, the start button
 * records the result and sets the bowl going, and the bowl calls back to dispItemPop when the
 * result is due. Closing that popup leads to the dialog again, or to the shortage notice if the
 * dialog will not open. The constructor arranges everything behind a closed curtain, and _start
 * attaches the handlers and opens it. Flour and dish counts live both in members and in the shared
 * store, and recordDish updates the two together.
 */
#include "knead/game_scene3.hpp"

#include <algorithm>
#include <limits>

#include "book/book_classes.hpp"
#include "book/zukan.hpp"
#include "common/ad.hpp"
#include "grind/kelvorn_pro.hpp"
#include "knead/bowl.hpp"
#include "knead/completion.hpp"
#include "knead/item_pro.hpp"
#include "knead/knead_classes.hpp"
#include "knead/kona_dialog.hpp"
#include "knead/kone_pop.hpp"
#include "runtime/debug_log.hpp"
#include "save/keys.hpp"
#include "shell/main.hpp"
#include "shell/shell_clips.hpp"

namespace kelvorn::game {

namespace keys = save::keys;

namespace {

// The scene's clips are made by their classes: bound before the layout.
Main& withKneadClasses(Main& main) {
    bindKneadClasses(main.library());
    bindBookClasses(main.library());
    // Faults in the dish list are only logged here; they do not keep the scene from being built.
    for (const std::string& fault : ItemPro::load(main.library().assetRoot()))
        debugLog("dishes: " + fault);
    return main;
}

// Clips are put out of sight by moving them to these x positions, so they remain children of the
// scene and the references to them stay valid.
constexpr double kParkedX = 5000;
constexpr double kBookParkedX = 3000;

}  // namespace

// withKneadClasses runs while the base's arguments are evaluated, ahead of the typed lookups
// below, which need the clips to exist as Bowl, KonaDialog, KonePop and Zukan.
GameScene3::GameScene3(int sceneNo_, Main& main)
    : Scene(sceneNo_, withKneadClasses(main), "KneadScene"),
      so(main.so),
      sounds(main.sounds),
      levels(main.levels),
      stageWidth(main.fit.stageWidth),
      stageHeight(main.fit.stageHeight),
      displaynHeight(main.fit.displaynHeight),
      stdY(main.fit.stdY),
      bowl_(require<Bowl>("bowl")),
      konaDialog_(require<KonaDialog>("kona_dialog")),
      itemPop_(require<KonePop>("item_pop")),
      zukan_(require<Zukan>("zukan")),
      fusokuPop_(require("fusoku_pop")) {
    require<Fusuma>("fusuma").holdClosed();
    // Has to come before openDialogOrShortage, which offers the dialog according to the flour
    // loaded here.
    loadRecord();
    bowl_.setOwner(*this);
    konaDialog_.setOwner(*this);
    itemPop_.setOwner(*this);
    zukan_.setOwner(ZukanOwner::of(*this));
    zukan_.x = kBookParkedX;
    zukan_.y = 0;
    fusokuPop_.mouseEnabled = false;
    openDialogOrShortage();
    itemPop_.x = kParkedX;
    require<Container>("menu_bar").require<MovieClip>("game3_btn").gotoAndStop(2);
    parentMC.setMainSound(1);
    applyStackingOrder();
    placeMenuBar();
    require("tips_bar").y = parentMC.fit.bottomBarY();
}

GameScene3::~GameScene3() {
    // The handlers were attached with this scene as owner and must not outlive it. This also
    // covers a scene destroyed without _remove, and repeats harmlessly after one.
    detachHandlers();
}

void GameScene3::loadRecord() {
    // A stored amount above the maximum is cut down to it in memory; the store itself is not
    // rewritten here.
    konaRyou = std::min(save::read(so->data, keys::konaRyouForKneading()), KONA_MAX);
    for (int i = 0; i < ITEM_NUM_MAX; ++i) {
        const auto at = static_cast<std::size_t>(i);
        shojiItemArray[at] = save::read(so->data, keys::itemKey(i));
        zukanCheckArray[at] = save::read(so->data, keys::checkKey(i));
    }
}

void GameScene3::applyStackingOrder() {
    // Each clip is raised above those before it, so the list runs from back to front and the
    // curtain ends up covering everything. A name that is not found is skipped, as "loading" is
    // once _start has removed it.
    for (const char* name :
         {"fusoku_pop", "kona_dialog", "item_pop", "zukan", "loading", "fusuma"}) {
        if (DisplayObject* o = childByName(name)) bringToTop(*o);
    }
}

void GameScene3::placeMenuBar() {
    auto& bar = require("menu_bar");
    bar.x = 0;
    bar.y = parentMC.fit.bottomBarY();
}

void GameScene3::openDialogOrShortage() {
    // The dialog decides from the flour whether it can open. Either it or the shortage notice is
    // on the stage, never both, and kona_dialogFlg records which.
    if (konaDialog_._open(konaRyou)) {
        konaDialog_.x = 0;
        konaDialog_.y = 0;
        konaDialog_.visible = true;
        fusokuPop_.x = kParkedX;
        kona_dialogFlg = 1;
    } else {
        konaDialog_.x = kParkedX;
        konaDialog_.visible = false;
        fusokuPop_.x = stageWidth / 2.0;
        fusokuPop_.y = stageHeight / 2.0;
        kona_dialogFlg = 0;
    }
}

DisplayObject& GameScene3::menuButton(const char* name) const {
    return require<Container>("menu_bar").require(name);
}

// Meant to run once per scene: it attaches handlers without detaching earlier ones. The curtain
// opens last, when the buttons already respond.
void GameScene3::_start() {
    if (DisplayObject* loading = childByName("loading")) removeChild(*loading);
    zukan_.require("close_btn").onTouchDown().attach(this, &GameScene3::_closeZukan);
    menuButton("zukan_btn").onTouchDown().attach(this, &GameScene3::_openZukan);
    menuButton("game1_btn").onTouchDown().attach(this, &GameScene3::_game1_btn);
    menuButton("game2_btn").onTouchDown().attach(this, &GameScene3::_game2_btn);
    menuButton("title_btn").onTouchDown().attach(this, &GameScene3::title_back);
    konaDialog_.require<Container>("kakunin")
        .require("start_btn")
        .onTouchDown()
        .attach(this, &GameScene3::_konaRyouKettei);
    require<Fusuma>("fusuma").open();
}

void GameScene3::detachHandlers() {
    // Looks clips up without requiring them, so that a missing one is passed over during teardown.
    if (auto* bar = child<Container>("menu_bar")) {
        for (const char* name : {"zukan_btn", "game1_btn", "game2_btn", "title_btn"}) {
            if (DisplayObject* b = bar->childByName(name)) b->onTouchDown().detachOwner(this);
        }
    }
    if (DisplayObject* close = zukan_.childByName("close_btn"))
        close->onTouchDown().detachOwner(this);
    if (auto* kakunin = konaDialog_.child<Container>("kakunin")) {
        if (DisplayObject* b = kakunin->childByName("start_btn"))
            b->onTouchDown().detachOwner(this);
    }
}

void GameScene3::_remove() {
    detachHandlers();
    stopAd();
}

void GameScene3::changeGame() {
    // The number comes from closeCurtainFor, which therefore has to run first.
    parentMC.changeGame(nextSceneNum);
}

void GameScene3::startAd() {
    parentMC.ad_fotter->_setDisplayFotter(40);
    parentMC.ad_fotter->_start();
    // The tips bar is shown and hidden together with the footer ad, here and in stopAd.
    require("tips_bar").visible = true;
}

void GameScene3::stopAd() {
    require("tips_bar").visible = false;
    parentMC.ad_fotter->_stop();
}

void GameScene3::click() const {
    sounds.clickSound.play(levels.clickVolume);
}

// --- Kneading ------------------------------------------------------------------

void GameScene3::_konaRyouKettei(const TouchEvent&) {
    click();
    // The menu stays out of reach while the bowl kneads and the result shows; _closeItemPop puts
    // it back.
    require("menu_bar").x = kParkedX;
    const int i = konaDialog_.getItemNum();
    // The dish is fixed and stored before the animation begins, so the kneading only reveals a
    // result already saved. It also precedes the dialog's _close because recordDish still asks the
    // dialog for the flour amount.
    recordDish(i);
    itemPop_._open(i);
    // The same dish index feeds the record, the popup and the bowl, which keeps the animation's
    // level in step with the dish shown.
    bowl_._start(ItemPro::getRareLevel(i));
    parentMC.setMainSound(3);
    konaDialog_._close();
    konaDialog_.visible = false;
    konaDialog_.x = kParkedX;
}

// The dish, the completion, the unlocks and the spent flour reach the store
// in one flush: flushed one by one, a kill between them could leave a dish
// made without its flour spent, or unlocks that lag behind the completion.
int GameScene3::recordDish(int i) {
    const auto at = static_cast<std::size_t>(i);
    const int made = save::read(so->data, keys::itemKey(i));
    // At the largest int the count stays put, since adding 1 would overflow.
    const int count = made < std::numeric_limits<int>::max() ? made + 1 : made;
    so->data[keys::item(i)] = count;
    // Must be updated before completionOf reads the array, or a dish made for the first time would
    // be missing from the percentage: the 27th different dish brings it to 25.
    shojiItemArray[at] = count;
    const double comp = completionOf(shojiItemArray);
    so->data[std::string(keys::comp)] = comp;
    // Characters count from 1 for their threshold and from 0 for their key. Each flag is rewritten
    // as 1 or 0, and a completion equal to the threshold unlocks.
    for (int c = 1; c <= CHARA_NUM_MAX; ++c)
        so->data[keys::kaihouKelvornFlg(c - 1)] = KelvornPro::getCompNum(c) <= comp ? 1 : 0;
    addKona(-konaDialog_.getKonaRyou());
    so->flush();
    return count;
}

// Takes a negative amount to spend flour, and stops at 0 and KONA_MAX: 30 with -50 gives 0. It
// changes the store without flushing, which is left to the caller.
void GameScene3::addKona(double tsuikaKona) {
    konaRyou = std::clamp(konaRyou + tsuikaKona, 0.0, KONA_MAX);
    so->data[std::string(keys::konaRyou)] = konaRyou;
}

void GameScene3::dispItemPop() {
    // Tells _closeZukan that the result popup is up, so that the right ad is resumed.
    dispItemFlg = 1;
    itemPop_.x = 0;
    itemPop_.y = 0;
    itemPop_.gotoAndPlay(2);
}

void GameScene3::_closeItemPop() {
    dispItemFlg = 0;
    itemPop_._close();
    itemPop_.x = kParkedX;
    itemPop_.gotoAndStop(1);
    placeMenuBar();
    // Asks again with the flour that is left after the dish just made, so this is where the
    // shortage notice can take the dialog's place.
    openDialogOrShortage();
    parentMC.setMainSound(1);
    startAd();
}

// --- The menu ------------------------------------------------------------------

void GameScene3::_openZukan(const TouchEvent&) {
    stopAd();
    zukan_.x = 0;
    zukan_.y = 0;
    zukan_._open();
}

void GameScene3::_closeZukan(const TouchEvent&) {
    zukan_._close();
    zukan_.x = kBookParkedX;
    // With the result popup still open under the book, the popup's ad comes back instead of the
    // scene's footer.
    if (dispItemFlg == 0) {
        startAd();
    } else {
        itemPop_.startAd();
    }
}

std::vector<Container*> GameScene3::adContainers() {
    return {this, &zukan_};
}

// Only notes the destination and starts the curtain; the switch itself is made by changeGame.
void GameScene3::closeCurtainFor(int sceneNum) {
    click();
    nextSceneNum = sceneNum;
    require<Fusuma>("fusuma").close();
    stopAd();
}

void GameScene3::_game1_btn(const TouchEvent&) {
    closeCurtainFor(1);
}

void GameScene3::_game2_btn(const TouchEvent&) {
    closeCurtainFor(2);
}

void GameScene3::title_back(const TouchEvent&) {
    // The shell drops this scene on the way; keep it until the handler ends.
    const auto keepAlive = shared_from_this();
    click();
    parentMC.gameToTitle();
    // Still uses the scene's members after gameToTitle, which is why the reference above has to
    // last to the end.
    stopAd();
}

}  // namespace kelvorn::game
