// The harvest's result popup. It adds the harvest to the ingredient stock at
// once, then stages it: the scoring-start effect, the caught nuts falling by
// ripeness into a basket that sinks on to a scale while the grams count up,
// the scoring-end effect, the ingredient gauge rising from the old stock to
// the new one, and the record mark. Then the menu, the close button and the
// ads come back.
//
// Steps (`scene`): -1 scoring start, 0 nuts fall, 1 scoring end, 2 gauge,
// 3 end; the effect clips move it on from their frame 30.
#pragma once

#include <array>
#include <memory>
#include <vector>

#include "runtime/library.hpp"
#include "runtime/movie_clip.hpp"
#include "save/my_file_object.hpp"

namespace kelvorn {
class Stage;
class TextField;
}  // namespace kelvorn

namespace kelvorn::game {

class GameScene2;
class Kago;
class SozaiGauge;
class SozaiNut;

class GameOverPop : public MovieClip {
  public:
    static constexpr int SOZAI_FALL_KANKAKU = 2;
    static constexpr int GAUGE_UP_TIME = 30;
    // How far below its marker the basket rides.
    static constexpr double KAGO_DROP = 8;

    GameOverPop(Library& library, const Symbol& symbol);
    ~GameOverPop() override;

    void _start(GameScene2& parentMC, int kosuu, double point, std::array<int, 4>& jukuArray);
    void _end();
    void startAd();
    void stopAd();
    void addSozai(double grams);
    void play_loop();

    int kosuu = 0;
    double point = 0;
    int fallCnt = 0;
    int sozaiCnt = 0;
    double pointCnt = 0;
    int stat = 0;
    int scene = -1;
    int jingleFlg = 0;
    int gaugeUpFlg = 0;
    int SOZAI_GAUGE_HEIGHT = 400;
    int SOZAI_MAX = 2000;
    double sozaiNokori = 0;
    double sozaiNokoriTemp = 0;
    double gaugeUpTanni = 1;
    std::vector<std::shared_ptr<SozaiNut>> sozaiArray;

  private:
    void makeNuts();
    void scoringStart();
    void nutsFall();
    void releaseNut();
    void landNut(int index);
    void sinkBasket();
    void scoringEnd();
    void gaugeUp();
    void finish();
    void showGrams(double grams);

    GameScene2* parentMC_ = nullptr;
    std::shared_ptr<save::MyFileObject> so_;
    std::array<int, 4>* jukuArray_ = nullptr;
    Stage* liveStage_ = nullptr;
    MovieClip& saiten_;
    MovieClip& saitenEnd_;
    MovieClip& koushinMark_;
    Kago& kago_;
    DisplayObject& kagoDummy_;
    MovieClip& hakari_;
    TextField& sozaiCntText_;
    SozaiGauge& gauge_;
    DisplayObject& closeBtn_;
    DisplayObject& osusumeBtn_;
};

}  // namespace kelvorn::game
