/*
 * Plays the harvest's result as a sequence run by the stage's frame event, after the new stock has
 * been saved. _start copies what it needs from the scene, banks the grams and attaches play_loop,
 * which picks one step a frame by `scene`. The steps set `scene` to 1 and 3 themselves, while
 * frame scripts on the two effect clips set it to 0 and 2. The scene's ripeness tally is borrowed
 * and used up as the nuts are released. The last step hands control back to the scene and detaches
 * the loop.
 */
#include "harvest/game_over_pop.hpp"

#include <algorithm>
#include <cstdio>

#include "common/my_util.hpp"
#include "grind/sozai_gauge.hpp"
#include "harvest/game_scene2.hpp"
#include "harvest/harvest_rules.hpp"
#include "harvest/kago.hpp"
#include "harvest/sozai_nut.hpp"
#include "runtime/stage.hpp"
#include "runtime/text_field.hpp"
#include "save/keys.hpp"
#include "shell/main.hpp"

namespace kelvorn::game {

namespace {

constexpr int kEffectEndFrame = 30;
constexpr int kKoushinSoundFrame = 16;
// Nuts wait far above the view at this height until releaseNut moves them to kNutReleaseY, from
// where they drop into sight.
constexpr double kNutHiddenY = -5200;
constexpr double kNutReleaseY = -400;

}  // namespace

GameOverPop::GameOverPop(Library& library, const Symbol& symbol)
    : MovieClip(library, symbol),
      saiten_(require<MovieClip>("saiten")),
      saitenEnd_(require<MovieClip>("saiten_end")),
      koushinMark_(require<MovieClip>("koushinMark")),
      kago_(require<Kago>("kago")),
      kagoDummy_(require("kago_dummy")),
      hakari_(require<MovieClip>("hakari")),
      sozaiCntText_(require<TextField>("sozaiCnt_text")),
      gauge_(require<SozaiGauge>("sozai_gauge")),
      closeBtn_(require("close_btn")),
      osusumeBtn_(require("osusume_btn")) {
    // The clip stops here because looping past this frame again would throw `scene` back to 0 in
    // the middle of a later step.
    saiten_.addFrameScript(kEffectEndFrame, [this] {
        scene = 0;
        saiten_.stop();
    });
    saitenEnd_.addFrameScript(kEffectEndFrame, [this] {
        scene = 2;
        saitenEnd_.stop();
    });
    koushinMark_.addFrameScript(kKoushinSoundFrame, [this] {
        if (parentMC_ != nullptr) parentMC_->sounds.tsudumiSound.play(parentMC_->levels.volume100);
    });
    kagoDummy_.visible = false;
}

GameOverPop::~GameOverPop() {
    // The popup can be destroyed without _end having run, so the frame listener and the scene's
    // handler on the button are taken off here too.
    if (liveStage_ != nullptr) liveStage_->onEnterFrame().detachOwner(this);
    osusumeBtn_.onTouchDown().detachOwner(parentMC_);
}

void GameOverPop::_start(GameScene2& parentMC, int kosuu_, double point_,
                         std::array<int, 4>& jukuArray) {
    // From here on startAd and stopAd act, since parentMC_ is set along with it.
    stat = 1;
    parentMC_ = &parentMC;
    so_ = parentMC.so;
    kosuu = kosuu_;
    point = point_;
    jukuArray_ = &jukuArray;
    sozaiCntText_.setText("");
    SOZAI_GAUGE_HEIGHT = GameScene2::SOZAI_GAUGE_HEIGHT;
    SOZAI_MAX = GameScene2::SOZAI_MAX;
    sozaiNokori = parentMC.sozaiNokori;
    // The old stock is kept for the gauge before addSozai raises sozaiNokori; gaugeUp later climbs
    // from one to the other.
    sozaiNokoriTemp = sozaiNokori;
    // Grams the gauge gains per frame: 600 grams give 20, so the rise takes about GAUGE_UP_TIME
    // frames. A small harvest of 12 grams would give 0.4, so the floor of 1 applies and the rise
    // is shorter.
    gaugeUpTanni = std::max(point / GAUGE_UP_TIME, 1.0);
    gauge_._start(*this);
    gauge_._display(sozaiNokoriTemp, false);
    // Needs so_ and SOZAI_MAX set above. Saving before the animation means that leaving the popup
    // early loses no grams.
    addSozai(point);
    makeNuts();
    liveStage_ = &parentMC.parentMC.stage();
    liveStage_->onEnterFrame().attach(this, &GameOverPop::play_loop);
    // The hidden marker takes the basket's place and the basket then rides KAGO_DROP below it;
    // sinkBasket moves the two together.
    kagoDummy_.x = kago_.x;
    kagoDummy_.y = kago_.y;
    kago_.y = kagoDummy_.y + KAGO_DROP;
    kago_._display(0);
    for (DisplayObject* o : {&closeBtn_, static_cast<DisplayObject*>(&saitenEnd_),
                             static_cast<DisplayObject*>(&koushinMark_)})
        o->visible = false;
    // These are relative shifts, so a second _start on the same popup would move both buttons
    // again. With stdY at 100 the close button goes up 50 and the other down 50.
    closeBtn_.y += -parentMC.stdY / 2.0;
    osusumeBtn_.y += parentMC.stdY / 2.0;
    // Runs after makeNuts, so the basket is drawn in front of the nuts dropping into it, and the
    // close button, raised last, lies above the effects.
    for (DisplayObject* o :
         {static_cast<DisplayObject*>(&kago_), static_cast<DisplayObject*>(&saitenEnd_),
          static_cast<DisplayObject*>(&saiten_), static_cast<DisplayObject*>(&koushinMark_),
          &closeBtn_})
        bringToTop(*o);
    parentMC.parentMC.setMainSound(0);
    osusumeBtn_.onTouchDown().attach(parentMC_, &GameScene2::_osusume_btn);
}

void GameOverPop::makeNuts() {
    const double width = widthOf(kago_);
    sozaiArray.reserve(static_cast<std::size_t>(kosuu));
    for (int i = 0; i < kosuu; ++i) {
        auto nut = std::make_shared<SozaiNut>(parentMC_->parentMC.library(), *this);
        const int r = MyUtil::xGetRandom(0, static_cast<int>(width - 2));
        // Spreads the nuts over the basket's width less 2. For a width of 102, r = 0 gives 50 left
        // of the basket's centre and r = 100 gives 50 right of it.
        nut->x = kago_.x - (width - 2) / 2 + r;
        nut->y = kNutHiddenY;
        nut->scaleX = nut->scaleY = 0.5;
        addChild(nut);
        sozaiArray.push_back(std::move(nut));
    }
}

void GameOverPop::_end() {
    if (liveStage_ != nullptr) liveStage_->onEnterFrame().detach(this, &GameOverPop::play_loop);
    stopAd();
    if (parentMC_ != nullptr) osusumeBtn_.onTouchDown().detachOwner(parentMC_);
}

void GameOverPop::startAd() {
    // The scene also calls startAd and stopAd, for instance when the curtain closes before a
    // harvest was played. parentMC_ is still null then, and stat is 0.
    if (stat == 0) return;
    parentMC_->parentMC.ad_fotter->_setDisplayFotter(40);
    parentMC_->parentMC.ad_fotter->_start();
    osusumeBtn_.visible = true;
}

void GameOverPop::stopAd() {
    if (stat == 0) return;
    parentMC_->parentMC.ad_fotter->_stop();
    osusumeBtn_.visible = false;
}

void GameOverPop::addSozai(double grams) {
    sozaiNokori = harvest::stockAfter(sozaiNokori, grams, SOZAI_MAX);
    so_->data[std::string(save::keys::sozaiNokori)] = sozaiNokori;
    so_->flush();
}

// --- The sequence -------------------------------------------------------------

void GameOverPop::play_loop() {
    switch (scene) {
        case -1:
            scoringStart();
            break;
        case 0:
            nutsFall();
            break;
        case 1:
            scoringEnd();
            break;
        case 2:
            gaugeUp();
            break;
        case 3:
            finish();
            break;
        default:
            break;
    }
}

void GameOverPop::scoringStart() {
    // Leaving frame 1 makes this a one-time start: play_loop comes here each frame until the
    // clip's end script moves `scene` on.
    if (saiten_.currentFrame() != 1) return;
    saiten_.gotoAndPlay(2);
    parentMC_->sounds.saitenSound.play(parentMC_->levels.volume100);
}

void GameOverPop::nutsFall() {
    if (jingleFlg == 0) {
        jingleFlg = 1;
        parentMC_->sounds.gameOverSound.play(parentMC_->levels.volume100);
    }
    // With no nuts there is no last landing to end the step, and landNut's division by kosuu is
    // never reached.
    if (kosuu == 0) {
        sozaiCntText_.setText("0.0");
        scene = 1;
        return;
    }
    if (sozaiCnt < kosuu) {
        // Two frames are counted and the third releases, so a nut drops every third frame until
        // all kosuu are out.
        if (fallCnt < SOZAI_FALL_KANKAKU) {
            ++fallCnt;
        } else {
            fallCnt = 0;
            releaseNut();
        }
    }
    for (int i = 0; i < kosuu; ++i) {
        SozaiNut& nut = *sozaiArray[static_cast<std::size_t>(i)];
        if (nut.stat != 1 || nut.moveFlg != 1) continue;
        nut.play_loop();
        nut.makeLine();
        if (nut.isEnterKago()) landNut(i);
    }
    sinkBasket();
}

void GameOverPop::releaseNut() {
    SozaiNut& nut = *sozaiArray[static_cast<std::size_t>(sozaiCnt)];
    nut._start();
    // Takes the lowest stage that still has nuts. A tally of {2, 0, 1, 0} releases stages 1, 1 and
    // 3, and is left all zero.
    for (int stage = 1; stage <= 4; ++stage) {
        int& left = (*jukuArray_)[static_cast<std::size_t>(stage - 1)];
        if (left <= 0) continue;
        nut.gotoAndStop(SozaiNut::stageLabel(stage));
        --left;
        break;
    }
    nut.y = kNutReleaseY;
    // The direction is straight down, in the same unit-vector form that a flick passes.
    nut.setMove(0, 1);
    ++sozaiCnt;
}

void GameOverPop::landNut(int index) {
    sozaiArray[static_cast<std::size_t>(index)]->_end();
    parentMC_->sounds.sozaiGetSound.play(parentMC_->levels.volume30);
    if (hakari_.currentFrame() < hakari_.totalFrames())
        hakari_.gotoAndStop(hakari_.currentFrame() + 1);
    // Each landing adds an equal share, not the nut's own grams: 50 grams from 4 nuts count 12.5,
    // 25.0, 37.5, 50.0.
    pointCnt += point / kosuu;
    showGrams(pointCnt);
    kago_._display(sozaiCnt - 1);
    // The last nut sets the exact total and full basket, so rounding in the shares and the
    // released-nut count used above leave no trace.
    if (index == kosuu - 1) {
        kago_._display(kosuu);
        showGrams(point);
        scene = 1;
    }
}

void GameOverPop::sinkBasket() {
    // The marker is tested, not the basket itself. It sinks one unit a frame until it touches the
    // scale.
    if (kagoDummy_.hitTestObject(hakari_)) return;
    kagoDummy_.y += 1;
    kago_.y = kagoDummy_.y + KAGO_DROP;
}

void GameOverPop::scoringEnd() {
    if (saitenEnd_.currentFrame() != 1) return;
    saitenEnd_.visible = true;
    saitenEnd_.gotoAndPlay(2);
}

void GameOverPop::gaugeUp() {
    if (point <= 0 || sozaiNokoriTemp >= SOZAI_MAX) {
        scene = 3;
        return;
    }
    if (gaugeUpFlg == 0) {
        gaugeUpFlg = 1;
        parentMC_->sounds.gaugeUpSound.play(parentMC_->levels.volume50);
    }
    sozaiNokoriTemp += gaugeUpTanni;
    // The test is strict, so a rise that lands exactly on the new stock takes one more frame, is
    // cut back to it and then ends.
    if (sozaiNokoriTemp > sozaiNokori) {
        if (parentMC_->kirokuUpdFlg == 1) {
            koushinMark_.visible = true;
            koushinMark_.gotoAndPlay(2);
        }
        sozaiNokoriTemp = sozaiNokori;
        scene = 3;
    }
    gauge_._display(sozaiNokoriTemp, true);
}

void GameOverPop::finish() {
    closeBtn_.visible = true;
    parentMC_->gameOver3();
    startAd();
    // Detaching here makes this step run once, although `scene` stays at 3.
    liveStage_->onEnterFrame().detach(this, &GameOverPop::play_loop);
}

void GameOverPop::showGrams(double grams) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", grams);
    sozaiCntText_.setText(text);
}

}  // namespace kelvorn::game
