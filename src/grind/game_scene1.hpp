// The grinding scene, the game's home: the player grips the mill's handle
// and circles around its axis; the mill turns to the finger, grinds the
// ingredient into flour at a rate set by the speed, comments in its speech
// bubble on where the finger is, and tells a story when its talk gauge is
// full. It also seeds the stocks on the very first entry.
//
// All of its work runs in play_loop, once per display frame, in a fixed
// order; touch handlers only record the grip and the pointer.
#pragma once

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "grind/sokudo_meter.hpp"
#include "grind/speed_level.hpp"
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

class ChangePop;
class Fukidashi;
class Kelvorn;
class SozaiGauge;
class TalkGauge;
class Zukan;

class GameScene1 : public Scene {
  public:
    static constexpr int HYOUKA_KANKAKU = 84;
    static constexpr int SOZAI_MAX = 2000;
    static constexpr int FIRST_SOZAI = SOZAI_MAX / 2;
    static constexpr int FIRST_KONA = 0;
    static constexpr int SOZAI_GAUGE_HEIGHT = 400;
    static constexpr int SOBANOMI_MAX = 40;
    static constexpr int SOBA_HYOUJI_TANNI = SOZAI_MAX / SOBANOMI_MAX;
    static constexpr double KONA_MAX = 9999.99;
    static constexpr int TALK_GAUGE_WIDTH = 200;
    static constexpr int TALK_POINT_MAX = 2000;
    static constexpr int CHARA_NUM_MAX = 11;
    static constexpr int ITEM_NUM_MAX = 108;
    static constexpr int TAP_AREA_MAX = 6;
    static constexpr int ISHI_LOOP_REPEATS = 30000;
    static constexpr int REVIEW_KANKAKU = 20;
    static constexpr double PARKED_X = 5000;
    static constexpr double ZUKAN_PARKED_X = 3000;

    GameScene1(int sceneNo, Main& oYa);
    ~GameScene1() override;

    void _start() override;
    void _remove() override;
    void changeGame() override;
    void startAd() override;
    void stopAd() override;
    void stopIconAd() {}
    void startIconAd() {}
    void _removeTapEvent();
    std::vector<Container*> adContainers() override;

    // The change popup has closed; it holds the character chosen.
    void _closeChangePop();
    void _osusume_btn(const TouchEvent& event);
    // The current character's voice, once, unless one is still playing.
    void talkKelvorn();
    void addKona(double tsuikaKona);
    void addSozai(double tsuikaSozai);
    void addTalkPoint(int point);
    void play_loop();
    void click() const;

    Kelvorn& kelvorn() const { return kelvorn_; }
    Fukidashi& fukidashi() const { return fukidashi_; }
    SozaiGauge& sozaiGauge() const { return sozaiGauge_; }
    TalkGauge& talkGauge() const { return talkGauge_; }
    ChangePop& changePop() const { return changePop_; }
    Zukan& zukan() const { return zukan_; }
    const SokudoMeter& sokudoMeter() const { return sokudo_; }
    int speedLevel() const { return speed.speedLevel; }

    std::shared_ptr<save::MyFileObject> so;
    Sounds& sounds;
    SoundLevels& levels;
    const int stageWidth, stageHeight, displayWidth, displaynHeight, stdX, stdY;

    double konaRyou = 0;
    double sozaiNokori = 0;
    int talkPoint = 0;
    int charaNum = 1;
    int tapFlg = 0;
    int nowAreaNum = 0;
    std::array<int, HYOUKA_KANKAKU> hyoukaArray{};
    int hyoukaCnt = 0;
    // The pointer in design coordinates, and where the speed was last measured.
    double mouseX = 0, mouseY = 0;
    int prevMouseX = 0, prevMouseY = 0;
    SpeedLevel speed;
    int prevSpeedLevel = 0;
    double defFrame = 0;
    int kanseiFlg = 0;
    int sozaiSetsumeiFlg = 0;
    int konaFrameNum = 0;
    int ishiSoundFlg = 0;
    int voiceFlg = 0;
    int nextSceneNum = 0;
    int game1StartUpFlg = 0;
    std::array<int, ITEM_NUM_MAX> shojiItemArray{};
    std::array<int, ITEM_NUM_MAX> zukanCheckArray{};
    std::array<int, CHARA_NUM_MAX> checkKelvornFlg{};
    std::array<int, CHARA_NUM_MAX> kaihouKelvornFlg{};

  private:
    // Construction.
    void firstStartUp();
    void loadStocks();
    void loadTables();
    void showKona();
    void fitLayout();

    // Input.
    void attachTapEvents();
    // A touch of another finger while one holds the handle.
    bool otherThanGrip(const TouchEvent& event) const;
    void _trackPointer(const TouchEvent& event);
    void _gripHandle(const TouchEvent& event);
    void _releaseHandle(const TouchEvent& event);
    void _openZukan(const TouchEvent& event);
    void _closeZukan(const TouchEvent& event);
    void _game2_btn(const TouchEvent& event);
    void _game3_btn(const TouchEvent& event);
    void title_back(const TouchEvent& event);
    void _tapKelvorn(const TouchEvent& event);
    void _openChangePop(const TouchEvent& event);
    void _tapKonaHyouji(const TouchEvent& event);
    void closeCurtainFor(int sceneNum);
    DisplayObject& menuButton(const char* name) const;

    // One frame.
    void detectArea();
    void holdReleased();
    void holdOffRing();
    void holdGrinding();
    void evaluate();
    void dispAreaMsg(int area);
    void _moveKelvorn(int area);
    void _moveKelvorn2(int steps);
    void coast();
    int getMouseSpeed();
    void applySpeedLevel();
    void showStream(int level);
    void showKonaFrame(int frame);
    void freeTalk();
    void showTalkGauge();
    void setIshiSound(int n);
    void checkReview();
    void _voiceEnd();
    void stopIshiSound();

    Kelvorn& kelvorn_;
    std::array<DisplayObject*, TAP_AREA_MAX> taps_{};
    MovieClip& konaMC_;
    TextField& konaText_;
    SozaiGauge& sozaiGauge_;
    TalkGauge& talkGauge_;
    Fukidashi& fukidashi_;
    MovieClip& newMark_;
    ChangePop& changePop_;
    Zukan& zukan_;
    SokudoMeter sokudo_;
    Stage* liveStage_ = nullptr;
    // The pointer holding the handle; the mill follows no other until it lifts.
    std::optional<int> gripPointer_;
    platform::ChannelId ishiChannel_ = platform::kNoChannel;
    bool voiceListening_ = false;
    // Keys written every grinding frame, made once.
    const std::string konaKey_, sozaiKey_, talkPointKey_;
};

}  // namespace kelvorn::game
