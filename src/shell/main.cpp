/*
 * Starts the game, switches its scenes and pauses and resumes it. A scene change removes the old
 * scene, adds the new one and arms fpsCheck on the frame notice; the new scene's _start runs only
 * once frames arrive fast enough and no interstitial is showing. Deactivation silences the sound,
 * stops the frames and checkpoints the save store. Activation restores them and returns to the
 * title after a long absence. The scene slots, interFllg, infoDialogFlg and chudanFlg carry the
 * state between these calls.
 */
#include "shell/main.hpp"

#include <array>

#include "common/service_url.hpp"
#include "net/my_db.hpp"
#include "net/url_encode.hpp"
#include "runtime/debug_log.hpp"
#include "save/keys.hpp"
#include "shell/scene_table.hpp"
#include "shell/settings.hpp"
#include "shell/shell_clips.hpp"
#include "shell/start_scene.hpp"

namespace kelvorn::game {

namespace keys = save::keys;

namespace {

std::array<SceneMaker, 3>& sceneMakers() {
    // Filled on first use, so setSceneMakers can replace the makers before a Main exists.
    static std::array<SceneMaker, 3> makers = gameSceneMakers();
    return makers;
}

std::string adUrl(const std::string& domain, const std::string& path) {
    return serviceUrl(domain, path + "?app_id=" + std::to_string(settings::appID) +
                                  "&v_no=" + urlEncode(settings::vNo));
}

}  // namespace

void Main::setSceneMakers(std::array<SceneMaker, 3> makers) {
    sceneMakers() = std::move(makers);
}

// sounds is declared before context_ and so is built first, while context still holds its strings.
// Swapping the two members would make sounds read a moved-from context.
Main::Main(GameContext context)
    : sounds(context.platform.audio, context.assetRoot, context.soundRoot),
      context_(std::move(context)) {
    setName("main");
    bindShellClasses(library());
    platform::Platform& p = context_.platform;
    // 1. The save store.
    save::MyFileObject::useStorage(p.storage, p.clock);
    // Comes after useStorage, which gives the store its storage and clock.
    so = save::MyFileObject::getLocal(settings::appName);
    // 2. The nominal frame rate. 3. Quality and scaling are the compositor's
    // (it always fits the design area whole and centred). 4. Keep awake.
    fps = static_cast<int>(p.display.frameRate());
    p.lifecycle.setKeepAwake(true);
    // 5. Single touches already arrive as press, move and release. 6. Lifecycle.
    p.lifecycle.setHandlers(
        {[this] { _onActivate(); }, [this] { _onDeactivateHandler(); }, [this] { _onExit(); }});
    // 7. Screen fitting.
    fit = ScreenFit::of(p.device);
    // 8.-10. The ad objects.
    ad_zengamen = std::make_shared<Zengamen>(*this, adScreen(), context_.domain, settings::appID,
                                             settings::vNo);
    addChild(ad_zengamen);
    ad_fotter = std::make_unique<Ad>(*this, adScreen(),
                                     adUrl(context_.domain, "/ad/kelvorn/kelvorn_fotter.php"), 7,
                                     "ad_fotter");
    ad_fotter->_setDisplayFotter(40);
    interAdMC = std::make_shared<InterAdMC>(
        *this, adUrl(context_.domain, "/ad/kelvorn/kelvorn_600_500.php"));
    addChild(interAdMC);
    // 11. The saved sound switch.
    soundNg = save::readInt(so->data, keys::soundNg, 0) == 1 ? 1 : 0;
    // Needs so to be open: besides setting the levels, it writes the switch back as 0 or 1.
    soundSet();
    // 12. Ambient audio on iOS.
    if (onIOS()) p.audio.setAmbientMode(true);
    // 13. The promotion overlay.
    ad_appJisha = std::make_shared<Appjisha>(
        *this, adScreen(), context_.domain, settings::appID, settings::vNo, 1,
        library().newClip("JishaH"), library().newClip("JishaC"), library().newClip("JishaM"));
    addChild(ad_appJisha);
    // The store's durable checkpoints ride on the frame notice.
    stage().onEnterFrame().attach(this, &Main::onFrame);
    // 14.
    startTitle();
}

Main::~Main() {
    // The frame notice and the lifecycle handlers both point at this object, while the stage and
    // the platform are only referenced and can outlive it.
    stage().onEnterFrame().detachOwner(this);
    platform().lifecycle.setHandlers({});
}

AdScreen Main::adScreen() {
    platform::Platform& p = platform();
    return {p.webViews, p.browser, stage().timers(),
            p.clock,    p.device,  p.notifications.appDescriptor()};
}

bool Main::onIOS() const {
    return context_.platform.device.manufacturer.find("iOS") != std::string::npos;
}

void Main::onFrame() {
    save::MyFileObject::checkpointDue();
}

Scene* Main::currentScene() const {
    if (startScene) return startScene.get();
    for (const auto* slot : {&gameScene1, &gameScene2, &gameScene3}) {
        if (*slot) return slot->get();
    }
    return nullptr;
}

std::shared_ptr<Scene>& Main::gameSlot(int gameNum) {
    // Numbers other than 1 and 2 give the third slot, so callers must keep to 1 to 3.
    return gameNum == 1 ? gameScene1 : gameNum == 2 ? gameScene2 : gameScene3;
}

// --- Scene changes --------------------------------------------------------

void Main::beginSceneChange() {
    // The gate measures against fps, so it is refreshed before each change.
    fps = static_cast<int>(platform().display.frameRate());
    if (interAdMC->visible) interAdMC->_stop();
}

void Main::removeTitle() {
    if (!startScene) return;
    // This copy keeps the scene alive through its own removal, until the function returns.
    const auto title = startScene;
    removeChild(*title);
    title->_remove();
    startScene.reset();
}

void Main::removeGameScene() {
    for (auto* slot : {&gameScene1, &gameScene2, &gameScene3}) {
        if (!*slot) continue;
        const auto scene = *slot;
        scene->_remove();
        removeChild(*scene);
        slot->reset();
        // At most one game scene is held at a time, so the first filled slot is the only one.
        return;
    }
}

void Main::showTitle() {
    nowSceneNo = 2;
    startScene = std::make_shared<StartScene>(nowSceneNo, *this);
    addChild(startScene);
    startGate();
}

void Main::showGameScene(int gameNum) {
    nowSceneNo = 3;
    // The index is unchecked; gameNum must be 1 to 3.
    const SceneMaker& make = sceneMakers()[static_cast<std::size_t>(gameNum - 1)];
    std::shared_ptr<Scene>& slot = gameSlot(gameNum);
    slot = make(nowSceneNo, *this);
    slot->setName("gameScene" + std::to_string(gameNum));
    addChild(slot);
    startGate();
}

void Main::startTitle() {
    showTitle();
}

void Main::startToGame1() {
    beginSceneChange();
    removeTitle();
    showGameScene(1);
}

// Leaves the title alone, so it serves changes between game scenes; startToGame1 is the way out of
// the title.
void Main::changeGame(int gameNum) {
    if (gameNum < 1 || gameNum > 3) return;
    beginSceneChange();
    removeGameScene();
    showGameScene(gameNum);
}

// Clears both kinds of scene, so it also works when the title is already current, as it may be
// after a long absence.
void Main::gameToTitle() {
    beginSceneChange();
    removeGameScene();
    removeTitle();
    showTitle();
}

void Main::startGate() {
    fpsCheckTime = platform().clock.nowMs();
    fpsCnt = 0;
    stage().onEnterFrame().attach(this, &Main::fpsCheck);
}

// Runs on each frame until the waiting scene starts. interFllg is 0 while undecided, 1 when an
// interstitial is due, 9 when none is, and 2 once one has been started or found showing. At 2 the
// speed test is skipped and the gate only waits for the interstitial to disappear.
void Main::fpsCheck() {
    ++fpsCnt;
    if (interFllg == 0 && infoDialogFlg > 0) {
        // interCnt grows by one with each scene started below. Reaching 3 on the title does not
        // use it up; the interstitial then waits for a game scene.
        const bool due = interAdMC->interCnt >= 3 && interAdMC->sinsaCheck() && !startScene;
        if (due) {
            interFllg = 1;
            interAdMC->interCnt = 0;
        } else {
            interFllg = 9;
        }
    }
    // With fps 24 the threshold is 9.6, so the tenth frame passes. Those ten frames must fit in
    // 500 ms; at 15 frames a second they take about 667 ms, and the count restarts.
    if (!(fpsCnt >= fps / 2.0 * 0.8) && interFllg != 2) return;
    const double now = platform().clock.nowMs();
    if (now - fpsCheckTime > 500 && interFllg != 2) {
        fpsCnt = 0;
        fpsCheckTime = now;
        return;
    }
    if (interFllg == 1) {
        interAdMC->_start();
        interFllg = 2;
        return;
    }
    if (interAdMC->visible) {
        interFllg = 2;
        return;
    }
    // Detached before any _start: a scene change made inside it arms the gate again, and a later
    // detach would undo that.
    stage().onEnterFrame().detach(this, &Main::fpsCheck);
    if (startScene) {
        // Holds the title should its _start switch scenes and reset startScene.
        const auto title = startScene;
        title->_start();
        titleSideEffects();
    }
    for (auto* slot : {&gameScene1, &gameScene2, &gameScene3}) {
        if (*slot) (*slot)->_start();
    }
    interFllg = 0;
    interAdMC->interCnt += 1;
}

// The first title ever registers for push on iOS and sets pushFlg on every platform, without
// starting ad_zengamen. Later runs start it on their first title only, while infoDialogFlg is
// still 0.
void Main::titleSideEffects() {
    if (save::readInt(so->data, keys::pushFlg, 0) == 0) {
        if (onIOS()) {
            push = std::make_unique<NxPushIOS>(platform().notifications, platform().requests,
                                               platform().clock, context_.pushDomain,
                                               settings::push_app_id, settings::push_client_id);
            push->_regist();
        }
        so->data[std::string(keys::pushFlg)] = 1;
        so->flush();
        infoDialogFlg += 1;
    } else {
        if (infoDialogFlg == 0) ad_zengamen->_start();
        infoDialogFlg += 1;
    }
    // Repeats at each title start until the store holds a nonzero install value.
    if (save::readInt(so->data, keys::install, 0) == 0) {
        MyDB::_install(platform().requests, context_.domain, settings::appName, so,
                       onIOS() ? 1 : 2);
    }
}

// --- Sound ----------------------------------------------------------------

void Main::setMainSound(int n) {
    // mainSoundFlg starts at 0, so asking for 0 first plays nothing. 99 is never stored and so
    // always passes: it restarts the music for the current setting.
    if (n == mainSoundFlg) return;
    if (n != 99) mainSoundFlg = n;
    if (mainChannel) platform().audio.stop(*mainChannel);
    const GameSound& music = mainSoundFlg <= 1 ? sounds.main1Sound : sounds.main3Sound;
    const SoundLevel& level = mainSoundFlg == 0   ? levels.volume0
                              : mainSoundFlg == 1 ? levels.volume50
                                                  : levels.volume70;
    mainChannel = music.play(level, 30000);
}

void Main::soundSet(int chudan) {
    // A nonzero chudan mutes without touching soundNg, so the player's saved choice survives a
    // pause.
    levels.setAll(soundNg == 0 && chudan == 0);
    so->data[std::string(keys::soundNg)] = soundNg;
    so->flush();
    if (mainChannel) platform().audio.setFactor(*mainChannel, levels.musicVolume.factor);
}

// --- Ads ------------------------------------------------------------------

void Main::callBackAdOK(int AdNo) {
    showAdFrame(AdNo, true);
}

void Main::callBackAdNG(int AdNo) {
    showAdFrame(AdNo, false);
}

void Main::showAdFrame(int AdNo, bool shown) {
    Scene* scene = currentScene();
    // An ad can report back before the first scene exists.
    if (scene == nullptr) return;
    for (Container* c : scene->adContainers()) {
        if (DisplayObject* waku = c->childByName("waku" + std::to_string(AdNo)))
            waku->visible = shown;
    }
}

void Main::ad_chudan_all() {
    ad_fotter->_chudan();
}

void Main::ad_active_all() {
    ad_fotter->_onActive();
}

// --- Lifecycle ------------------------------------------------------------

void Main::_onDeactivateHandler() {
    // A second notice must not get through: it would read the paused frame rate of 0 into fps and
    // lose the real one.
    if (chudanFlg == 1) return;
    platform::Platform& p = platform();
    p.lifecycle.setKeepAwake(false);
    chudanFlg = 1;
    if (mainChannel) {
        p.audio.stop(*mainChannel);
        // Forgotten as well as stopped, so soundSet below does not adjust a dead channel.
        mainChannel.reset();
    }
    ad_chudan_all();
    soundSet(1);
    // Narrowed because the record holds only 32-bit ints.
    so->data[std::string(keys::lastAppData)] = static_cast<std::int32_t>(p.clock.unixSeconds());
    // Saved before the rate drops to 0; _onActivate restores it.
    fps = static_cast<int>(p.display.frameRate());
    p.display.setFrameRate(0);
    // Flushed before the checkpoint so that lastAppData is included; a mobile system may end a
    // paused app without further notice.
    so->flush();
    save::MyFileObject::checkpointAll();
}

void Main::_onActivate() {
    // Does nothing unless a deactivation came first.
    if (chudanFlg == 0) return;
    platform::Platform& p = platform();
    p.lifecycle.setKeepAwake(true);
    chudanFlg = 0;
    // Must precede gameToTitle, which reads the display's rate back into fps.
    p.display.setFrameRate(fps);
    if (onIOS()) p.audio.setAmbientMode(true);
    // The levels must be restored before the music restarts, since play takes its level from them.
    soundSet();
    setMainSound(99);
    const std::int64_t last = save::readInt(so->data, keys::lastAppData, 0);
    // 0 means no departure was stored. The limit is 900 seconds: leaving at 1000 and returning at
    // 1899 resumes in place, at 1900 goes to the title.
    if (last != 0 && p.clock.unixSeconds() - last >= 60 * 15) {
        // Makes the coming title count as the first of a run again: ad_zengamen may start, and the
        // gate plans no interstitial.
        infoDialogFlg = 0;
        interAdMC->interCnt = 0;
        takeDownOverlays();
        gameToTitle();
        return;
    }
    // A running overlay keeps the screen, so neither the footer nor an interstitial is started.
    if (overlayRunning()) return;
    if (startScene) {
        ad_active_all();
    } else if (gameScene2) {
        if (gameScene2->gameFlg() != 1) {
            interAdMC->_start();
        } else {
            ad_active_all();
        }
    } else if (gameScene1 || gameScene3) {
        interAdMC->_start();
    }
}

void Main::takeDownOverlays() {
    if (ad_zengamen->adZengamen->StartFlg == 1) {
        ad_zengamen->adZengamen->_stop();
        ad_zengamen->x = Zengamen::PARKED;
    }
    if (ad_appJisha->adZengamen->StartFlg == 1) {
        ad_appJisha->adZengamen->_stop();
        ad_appJisha->x = Appjisha::PARKED;
    }
}

bool Main::overlayRunning() const {
    return ad_zengamen->adZengamen->StartFlg == 1 || ad_appJisha->adZengamen->StartFlg == 1;
}

void Main::_onExit() {
    // Done before endProcess, after which nothing more can be saved.
    save::MyFileObject::checkpointAll();
    platform().lifecycle.endProcess();
}

}  // namespace kelvorn::game
