// The kneading scene: 200 g of flour buy one dish. The flour dialog asks;
// its start button draws the dish, records it with the new completion and
// the characters it unlocks and takes the flour, all in one flush; the bowl
// kneads up to the drawn rarity and calls for the result popup; closing the
// popup opens the dialog again, or the shortage sign under 200 g.
#pragma once

#include <array>
#include <memory>
#include <vector>

#include "save/my_file_object.hpp"
#include "shell/scene.hpp"
#include "shell/sound_levels.hpp"
#include "shell/sounds.hpp"

namespace kelvorn::game {

class Bowl;
class Zukan;
class KonaDialog;
class KonePop;

class GameScene3 : public Scene {
  public:
    static constexpr int CHARA_NUM_MAX = 11;
    static constexpr double KONA_MAX = 9999.99;
    static constexpr int ITEM_NUM_MAX = 108;

    GameScene3(int sceneNo, Main& main);
    ~GameScene3() override;

    void _start() override;
    void _remove() override;
    void changeGame() override;
    void startAd() override;
    void stopAd() override;

    // Called by the bowl and the result popup.
    void dispItemPop();
    void _closeItemPop();
    void click() const;
    // Records one made dish (its index), the completion, the unlocks and
    // the spent flour; the dish's new count.
    int recordDish(int itemNum);

    KonaDialog& konaDialog() const { return konaDialog_; }
    KonePop& itemPop() const { return itemPop_; }
    Bowl& bowl() const { return bowl_; }
    Zukan& zukan() const { return zukan_; }
    std::vector<Container*> adContainers() override;

    std::shared_ptr<save::MyFileObject> so;
    Sounds& sounds;
    SoundLevels& levels;
    const int stageWidth, stageHeight, displaynHeight, stdY;

    double konaRyou = 0;
    std::array<int, ITEM_NUM_MAX> shojiItemArray{};
    std::array<int, ITEM_NUM_MAX> zukanCheckArray{};
    int dispItemFlg = 0;
    int kona_dialogFlg = 0;
    int nextSceneNum = 0;

  private:
    void loadRecord();
    void applyStackingOrder();
    void openDialogOrShortage();
    void placeMenuBar();
    void detachHandlers();
    DisplayObject& menuButton(const char* name) const;

    void _konaRyouKettei(const TouchEvent& event);
    void addKona(double tsuikaKona);
    void _openZukan(const TouchEvent& event);
    void _closeZukan(const TouchEvent& event);
    void _game1_btn(const TouchEvent& event);
    void _game2_btn(const TouchEvent& event);
    void title_back(const TouchEvent& event);
    void closeCurtainFor(int sceneNum);

    Bowl& bowl_;
    KonaDialog& konaDialog_;
    KonePop& itemPop_;
    Zukan& zukan_;
    DisplayObject& fusokuPop_;
};

}  // namespace kelvorn::game
