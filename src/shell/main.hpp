// The shell: the application's root display object, created once.
//
// It opens the save store, fits the 640 x 960 design area to the screen,
// owns the sounds, volume levels and ad objects, holds exactly one current
// scene (the title or one of the three game scenes), switches scenes on
// request behind the frame-rate gate, and pauses and resumes the whole app
// with its activation.
#pragma once

#include <functional>
#include <memory>
#include <optional>

#include "ads/appjisha.hpp"
#include "ads/inter_ad_mc.hpp"
#include "ads/zengamen.hpp"
#include "common/ad.hpp"
#include "common/ad_owner.hpp"
#include "common/ad_screen.hpp"
#include "net/nx_push_ios.hpp"
#include "runtime/container.hpp"
#include "runtime/library.hpp"
#include "runtime/platform/platform.hpp"
#include "runtime/stage.hpp"
#include "save/my_file_object.hpp"
#include "shell/scene.hpp"
#include "shell/screen_fit.hpp"
#include "shell/settings.hpp"
#include "shell/sounds.hpp"

namespace kelvorn::game {

class StartScene;

// What the runtime hands the shell.
struct GameContext {
    Stage& stage;
    Library& library;
    platform::Platform& platform;
    std::string assetRoot;
    // The maker's web service and push registration hosts; the built-in
    // settings unless a tool points the game at another service.
    std::string domain = settings::domain;
    std::string pushDomain = settings::pushDomain;
    // The folder holding the rendered sounds/, which the audio's paths are
    // relative to.
    std::string soundRoot = {};
};

// Makes game scene n (1 grinding, 2 harvest, 3 kneading).
using SceneMaker = std::function<std::shared_ptr<Scene>(int sceneNo, Main& main)>;

class Main : public Container, public AdOwner {
  public:
    // Runs the whole start-up; the title is the current scene afterwards.
    explicit Main(GameContext context);
    ~Main() override;

    // Scene changes.
    void startToGame1();
    void changeGame(int gameNum);
    void gameToTitle();

    // Music and volume levels.
    void setMainSound(int n);
    void soundSet(int chudan = 0);

    // Ad hooks.
    void callBackAdOK(int AdNo) override;
    void callBackAdNG(int AdNo) override;
    void call_zengamen_ok() { ad_chudan_all(); }
    void call_zengamen_ng() { ad_active_all(); }
    void call_zengamen_stop(int) { ad_active_all(); }
    void call_appJisha_start() { ad_chudan_all(); }
    void call_appJisha_stop(int) { ad_active_all(); }
    void ad_chudan_all();
    void ad_active_all();

    // Lifecycle handlers.
    void _onDeactivateHandler();
    void _onActivate();
    void _onExit();

    // The frame-rate gate, once per displayed frame while a scene waits.
    void fpsCheck();

    Library& library() { return context_.library; }
    Stage& stage() { return context_.stage; }
    platform::Platform& platform() { return context_.platform; }
    const GameContext& context() const { return context_; }
    // What the web-view ads are made on: the platform's web views and
    // browser, the stage's timers, the screen and the app descriptor.
    AdScreen adScreen();
    // The current scene (never null after start-up).
    Scene* currentScene() const;

    // Game scenes are made by these; the defaults are set by the game's assembly.
    static void setSceneMakers(std::array<SceneMaker, 3> makers);

    std::shared_ptr<save::MyFileObject> so;
    ScreenFit fit;
    int nowSceneNo = 0;
    std::shared_ptr<StartScene> startScene;
    std::shared_ptr<Scene> gameScene1, gameScene2, gameScene3;
    int fps = 24;
    int fpsCnt = 0;
    double fpsCheckTime = 0;
    int interFllg = 0;
    int infoDialogFlg = 0;

    int soundNg = 0;
    int mainSoundFlg = 0;
    std::optional<platform::ChannelId> mainChannel;
    SoundLevels levels;
    Sounds sounds;

    std::unique_ptr<Ad> ad_fotter;
    std::shared_ptr<Zengamen> ad_zengamen;
    std::shared_ptr<Appjisha> ad_appJisha;
    std::shared_ptr<InterAdMC> interAdMC;
    std::unique_ptr<NxPushIOS> push;

  private:
    void startTitle();
    // Shows or hides the frame "waku" + AdNo in each container of the current scene that has one.
    void showAdFrame(int AdNo, bool shown);
    void beginSceneChange();
    void removeGameScene();
    void removeTitle();
    void showTitle();
    void showGameScene(int gameNum);
    void startGate();
    void titleSideEffects();
    // Stops an overlay's page that is wanted on screen and moves the overlay off it.
    void takeDownOverlays();
    bool overlayRunning() const;
    bool onIOS() const;
    void onFrame();
    std::shared_ptr<Scene>& gameSlot(int gameNum);

    GameContext context_;
};

}  // namespace kelvorn::game
