// The harvest: for 30 seconds nuts grow at eight spots on a tree and ripen
// through four stages; the player flicks them, they fly under gravity, and
// each that drops into the basket earns grams by its ripeness, ripe ones in a
// row building a combo. At time up the record is kept and the result popup
// adds the harvest to the ingredient stock.
//
// One frame (play_loop): the time-up check, the clock, a spawn attempt every
// 13th frame, then each thrown nut in slot order moves and lands in the
// basket or on the floor; the basket shows the count last. Touch handlers
// only choose and throw nuts. Nuts and score popups are pools made once.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "harvest/harvest_rules.hpp"
#include "runtime/platform/sound.hpp"
#include "save/my_file_object.hpp"
#include "shell/scene.hpp"
#include "shell/sound_levels.hpp"
#include "shell/sounds.hpp"

namespace kelvorn {
class Stage;
class TextField;
}  // namespace kelvorn

namespace kelvorn::game {

class GameOverPop;
class Kago;
class SozaiNut;
class Tensuu;
class Zukan;

class GameScene2 : public Scene {
  public:
    static constexpr int TIMELIMIT = 30;
    static constexpr int FRAMES_PER_SECOND = 24;
    static constexpr int KANKAKU_TIME = 12;
    static constexpr int SOZAI_KOSUU_MAX = harvest::SOZAI_KOSUU_MAX;
    static constexpr int TEN_EFF_MAX = 10;
    static constexpr int SOZAI_MAX = 2000;
    static constexpr int SOZAI_GAUGE_HEIGHT = 400;
    static constexpr int ITEM_NUM_MAX = 108;
    static constexpr double ZUKAN_PARKED_X = 3000;
    static constexpr double FLICK_MIN = 10;
    // Score popups stand this far above the basket's top.
    static constexpr double TENSUU_RISE = 30 + 540;
    static constexpr unsigned COLOR_STAGE4 = 0x0079FF;
    static constexpr unsigned COLOR_STAGE1_3 = 0xFFB600;
    static constexpr unsigned COLOR_RIPE = 0xFF009A;

    GameScene2(int sceneNo, Main& oYa);
    ~GameScene2() override;

    void _start() override;
    void _remove() override;
    void changeGame() override;
    void startAd() override;
    void stopAd() override;
    int gameFlg() const override { return gameFlag; }
    void _removeTapEvent();
    std::vector<Container*> adContainers() override;

    // Called by placed clips and the result popup.
    void gameOver2();
    void gameOver3();
    void _osusume_btn(const TouchEvent& event);

    void play_loop();
    void _tapDownSozai(int i);
    void setMoveSozai(int i);

    SozaiNut& nut(int slot) const { return *sozaiNuts[static_cast<std::size_t>(slot)]; }
    Tensuu& tensuu(int i) const { return *tensuuArray[static_cast<std::size_t>(i)]; }
    Kago& kago() const { return kago_; }
    GameOverPop& goPop() const { return goPop_; }
    Zukan& zukan() const { return zukan_; }

    std::shared_ptr<save::MyFileObject> so;
    Sounds& sounds;
    SoundLevels& levels;
    const int stageWidth, stageHeight, displaynHeight, stdY;

    // 0 before the start tap, 1 while the harvest runs, 2 from time up on.
    int gameFlag = 0;
    int timeCount = TIMELIMIT;
    int timeCount_in = TIMELIMIT * FRAMES_PER_SECOND;
    int kankakuCnt = 0;
    std::array<std::shared_ptr<SozaiNut>, SOZAI_KOSUU_MAX> sozaiNuts;
    std::array<std::shared_ptr<Tensuu>, TEN_EFF_MAX> tensuuArray;
    double sozaiCnt = 0;
    int sozaiKosuuCnt = 0;
    std::array<int, 4> jukuArray{};
    int combo = 0;
    int selectNutNum = -1;
    int downPosX = 0, downPosY = 0, upPosX = 0, upPosY = 0;
    int kirokuUpdFlg = 0;
    int nextSceneNum = 0;
    int catVoiceFlg = 0;
    int sozaiNokori = 0;
    std::array<int, ITEM_NUM_MAX> shojiItemArray{};
    std::array<int, ITEM_NUM_MAX> zukanCheckArray{};

  private:
    // Construction.
    void loadRecord();
    void makePools();
    void wireClips();
    void applyStackingOrder();

    // Input.
    void attachTapEvents();
    void _tapDownNut(const TouchEvent& event);
    void _tapUpSozai(const TouchEvent& event);
    void _start_in(const TouchEvent& event);
    void _close_go_pop(const TouchEvent& event);
    void _openZukan(const TouchEvent& event);
    void _closeZukan(const TouchEvent& event);
    void _game1_btn(const TouchEvent& event);
    void _game3_btn(const TouchEvent& event);
    void title_back(const TouchEvent& event);
    void _playNeko(const TouchEvent& event);
    void _catVoiceEnd();
    void closeCurtainFor(int sceneNum);
    void click() const;
    DisplayObject& menuButton(const char* name) const;

    // One frame.
    void tickClock();
    void spawn();
    void moveNut(SozaiNut& nut);
    bool onFloor(const SozaiNut& nut) const;
    void lose(SozaiNut& nut);
    void scoreCatch(SozaiNut& nut);
    void showSeiseki(int frame);
    void showCombo();
    void clearCombo();
    void showTensuu(double p, double atX, int stage);
    void raiseAboveOtherNuts(SozaiNut& thrown);
    void gameOver();
    void keepKiroku();

    Kago& kago_;
    DisplayObject& yuka_;
    TextField& timeText_;
    TextField& comboText_;
    TextField& comboText2_;
    MovieClip& seiseki_;
    MovieClip& seisekiIn_;
    GameOverPop& goPop_;
    Zukan& zukan_;
    Stage* liveStage_ = nullptr;
    bool catListening_ = false;
};

}  // namespace kelvorn::game
