/*
 * Checks a running game from outside after a frame: one scene at a time, saved and live values in
 * range, the harvest's pools whole, and replaced scenes and their display objects gone in time.
 * afterFrame() runs the checks, the one for a single scene first because the others read the
 * current scene. A break is counted and described by fail(), not thrown, so the run goes on and
 * report() gives the totals as JSON. Frame numbers have to rise from call to call, since the
 * lifetime checks work on their differences.
 */
#include "platform/headless/driver/game_invariants.hpp"

#include <malloc.h>
#include <unistd.h>

#include <fstream>

#include "grind/game_scene1.hpp"
#include "harvest/game_scene2.hpp"
#include "harvest/sozai_nut.hpp"
#include "harvest/tensuu.hpp"
#include "knead/game_scene3.hpp"
#include "save/keys.hpp"
#include "shell/start_scene.hpp"

namespace kelvorn::headless {

namespace {

namespace keys = save::keys;
using game::GameScene1;
using game::GameScene2;
using game::GameScene3;

constexpr double kSozaiMax = GameScene1::SOZAI_MAX;
constexpr double kKonaMax = GameScene1::KONA_MAX;

// Whether a popup or page of the scene is the one on screen (panels are
// shown at (0, 0) and parked far off it).
bool onScreen(const game::Scene& scene, const char* name) {
    // A scene without a child of that name counts as not showing it, so showing() can ask any
    // scene for "zukan".
    const DisplayObject* panel = scene.childByName(name);
    return panel != nullptr && panel->x == 0 && panel->visible;
}

// JSON's form keeps messages short: 0.5 gives "0.5", where std::to_string would give "0.500000".
std::string number(double value) {
    nlohmann::json json = value;
    return json.dump();
}

// The kernel counts in pages, the resident ones in the second field. With pages of 4096 bytes,
// 1000 of them give 1000 * 4 = 4000 kB. -1 means the figures could not be read.
long residentKilobytes() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    if (!(statm >> pages >> resident)) return -1;
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

// The object itself counts too: a container with two plain children gives 3.
std::size_t objectsUnder(const DisplayObject& object) {
    std::size_t count = 1;
    if (const Container* container = object.asContainer()) {
        for (const auto& child : container->children()) count += objectsUnder(*child);
    }
    return count;
}

// What the allocator has handed out and not had back, large blocks included.
long heapKilobytes() {
    // Blocks the allocator maps on their own are not part of uordblks, so hblkhd is added.
    const struct mallinfo2 heap = mallinfo2();
    return static_cast<long>((heap.uordblks + heap.hblkhd) / 1024);
}

// Looks at direct children only, and counts types derived from Piece as well.
template <typename Piece>
int childrenOfType(const Container& container) {
    int count = 0;
    for (const auto& child : container.children()) {
        if (dynamic_cast<const Piece*>(child.get()) != nullptr) ++count;
    }
    return count;
}

}  // namespace

GameInvariants::GameInvariants(game::Main& main) : main_(main) {}

const char* GameInvariants::showingName(Showing showing) {
    switch (showing) {
        case Showing::Title:
            return "title";
        case Showing::Help:
            return "help";
        case Showing::Grinding:
            return "grinding";
        case Showing::CharacterPopup:
            return "characterPopup";
        case Showing::Book:
            return "book";
        case Showing::Harvest:
            return "harvest";
        case Showing::Kneading:
            return "kneading";
    }
    return "?";
}

void GameInvariants::fail(long frame, const std::string& what) {
    ++broken_;
    // Only the first kKeptBreaks texts are kept, so a break repeated every frame cannot grow the
    // list without end; broken_ still counts them all.
    if (breaks_.size() < kKeptBreaks)
        breaks_.push_back("frame " + std::to_string(frame) + ": " + what);
}

void GameInvariants::afterFrame(long frame) {
    ++framesChecked_;
    // The counter is compared, not the list of texts, which stops growing once it is full.
    const long brokenBefore = broken_;
    checkOneScene(frame);
    // The rest look into the current scene; without exactly one, its break says enough.
    if (broken_ != brokenBefore) return;
    checkRecord(frame);
    checkScenes(frame);
    checkPools(frame);
    checkLiveObjects(frame);
    // A frame that broke a range or a pool still counts here; one that failed the scene check does
    // not.
    ++frames_[static_cast<std::size_t>(showing())];
}

// Scenes held by the shell's pointers and scenes among its children are counted apart, because a
// switch could update one and not the other. The current scene is looked into only when both
// counts are 1.
void GameInvariants::checkOneScene(long frame) {
    int held = main_.startScene ? 1 : 0;
    for (const auto* slot : {&main_.gameScene1, &main_.gameScene2, &main_.gameScene3}) {
        if (*slot) ++held;
    }
    if (held != 1) fail(frame, "the shell holds " + std::to_string(held) + " scenes");
    const int shown = childrenOfType<game::Scene>(main_);
    if (shown != 1) fail(frame, std::to_string(shown) + " scenes on the shell");
    const game::Scene* current = main_.currentScene();
    if (held == 1 && shown == 1 && current->parent() != &main_)
        fail(frame, "the current scene is not the one on the shell");
}

void GameInvariants::checkRecord(long frame) {
    const save::Record& record = main_.so->data;
    // Both ends are allowed values. A key not yet saved, or a value that gives no number, passes.
    const auto inRange = [&](const std::string& key, double low, double high) {
        const auto found = record.find(key);
        if (found == record.end()) return;
        const auto value = save::numberOf(found->second);
        if (value && (*value < low || *value > high)) {
            fail(frame, "record " + key + " = " + number(*value) + ", outside " + number(low) +
                            ".." + number(high));
        }
    };
    // With the largest double as the upper end, only the lower end can be broken.
    constexpr double kNoLimit = std::numeric_limits<double>::max();
    inRange(std::string(keys::sozaiNokori), 0, kSozaiMax);
    inRange(std::string(keys::konaRyou), 0, kKonaMax);
    inRange(std::string(keys::comp), 0, 100);
    inRange(std::string(keys::talkPoint), 0, GameScene1::TALK_POINT_MAX);
    inRange(std::string(keys::charaNum), 0, GameScene1::CHARA_NUM_MAX);
    inRange(std::string(keys::kiroku), 0, kNoLimit);
    inRange(std::string(keys::closeChPopKaisuu), 0, kNoLimit);
    for (int dish = 0; dish < keys::kDishCount; ++dish) {
        inRange(keys::item(dish), 0, kNoLimit);
        inRange(keys::check(dish), 0, 1);
    }
    for (int chara = 0; chara < keys::kCharaCount; ++chara) {
        inRange(keys::talkNum(chara), 0, kNoLimit);
        inRange(keys::kaihouKelvornFlg(chara), 0, 1);
    }
}

void GameInvariants::checkScenes(long frame) {
    const auto expect = [&](const char* what, double value, double low, double high) {
        if (value < low || value > high) {
            fail(frame, std::string(what) + " = " + number(value) + ", outside " + number(low) +
                            ".." + number(high));
        }
    };
    // An empty slot casts to null, so only the scene now held is checked. The live charaNum starts
    // at 1, while the record may also hold 0.
    if (const auto* grind = dynamic_cast<const GameScene1*>(main_.gameScene1.get())) {
        expect("grinding sozaiNokori", grind->sozaiNokori, 0, kSozaiMax);
        expect("grinding konaRyou", grind->konaRyou, 0, kKonaMax);
        expect("grinding talkPoint", grind->talkPoint, 0, GameScene1::TALK_POINT_MAX);
        expect("grinding charaNum", grind->charaNum, 1, GameScene1::CHARA_NUM_MAX);
    }
    if (const auto* harvest = dynamic_cast<const GameScene2*>(main_.gameScene2.get())) {
        expect("harvest sozaiNokori", harvest->sozaiNokori, 0, kSozaiMax);
        expect("harvest sozaiCnt", harvest->sozaiCnt, 0, kSozaiMax);
        expect("harvest sozaiKosuuCnt", harvest->sozaiKosuuCnt, 0, 1e9);
        expect("harvest combo", harvest->combo, 0, 1e9);
        for (const int count : harvest->jukuArray) expect("harvest jukuArray", count, 0, 1e9);
    }
    if (const auto* knead = dynamic_cast<const GameScene3*>(main_.gameScene3.get())) {
        expect("kneading konaRyou", knead->konaRyou, 0, kKonaMax);
    }
}

// The pools' pieces have to stay children of the scene at all times, so the counts must equal the
// pool sizes exactly, neither more nor less.
void GameInvariants::checkPools(long frame) {
    const auto* harvest = dynamic_cast<const GameScene2*>(main_.gameScene2.get());
    if (harvest == nullptr) return;
    const int nuts = childrenOfType<game::SozaiNut>(*harvest);
    if (nuts != GameScene2::SOZAI_KOSUU_MAX) {
        fail(frame, "the harvest shows " + std::to_string(nuts) + " nuts, its pool holds " +
                        std::to_string(GameScene2::SOZAI_KOSUU_MAX));
    }
    const int popups = childrenOfType<game::Tensuu>(*harvest);
    if (popups != GameScene2::TEN_EFF_MAX) {
        fail(frame, "the harvest shows " + std::to_string(popups) +
                        " score popups, its pool holds " + std::to_string(GameScene2::TEN_EFF_MAX));
    }
    // The right count does not prove the right pieces: a stray nut could stand in for a lost one,
    // so each slot's parent is checked as well.
    for (int slot = 0; slot < GameScene2::SOZAI_KOSUU_MAX; ++slot) {
        if (harvest->nut(slot).parent() != harvest)
            fail(frame, "harvest nut " + std::to_string(slot) + " left its scene");
    }
    for (int i = 0; i < GameScene2::TEN_EFF_MAX; ++i) {
        if (harvest->tensuu(i).parent() != harvest)
            fail(frame, "harvest score popup " + std::to_string(i) + " left its scene");
    }
}

// Returns the shared handle, from which checkLiveObjects() keeps one that can tell when the scene
// is gone. Null only when the shell holds no scene.
std::shared_ptr<const game::Scene> GameInvariants::currentSceneHandle() const {
    if (main_.startScene) return main_.startScene;
    for (const auto* slot : {&main_.gameScene1, &main_.gameScene2, &main_.gameScene3}) {
        if (*slot) return *slot;
    }
    return nullptr;
}

// Follows replaced scenes until they are freed, compares each return to the title with the first,
// and limits growth within a scene.
void GameInvariants::checkLiveObjects(long frame) {
    const std::size_t live = DisplayObject::liveCount();
    // A scene replaced at frame 100 is reported if it is still alive at frame 100 +
    // kDepartureFrames. It leaves the list either way, so it is reported once.
    std::erase_if(departed_, [&](const Departed& gone) {
        if (gone.scene.expired()) return true;
        if (frame - gone.frame < kDepartureFrames) return false;
        fail(frame, "the " + gone.name + " replaced at frame " + std::to_string(gone.frame) +
                        " is still alive");
        return true;
    });
    const auto scene = currentSceneHandle();
    if (scene.get() != lastScene_) {
        // On the first call there is no earlier scene and the handle is expired, so nothing is
        // added.
        if (!lastSceneHandle_.expired())
            departed_.push_back({lastSceneHandle_, lastSceneName_, frame});
        lastScene_ = scene.get();
        lastSceneHandle_ = scene;
        lastSceneName_ = scene->name();
        currentLevel_ = live;
        if (scene.get() == main_.startScene.get()) {
            // Only the first title sets the level; later ones are measured against it.
            if (!titleLevel_) titleLevel_ = live;
            // A scene replaced this frame may still be on its way out.
            titleDue_ = frame + kDepartureFrames;
        }
    }
    // The frame has to match exactly, so the comparison runs at most once per visit, and not at
    // all if the title was left before it was due.
    if (titleDue_ == frame && scene.get() == main_.startScene.get()) {
        if (live != *titleLevel_) {
            fail(frame, "the title came back with " + std::to_string(live) + " display objects, " +
                            std::to_string(*titleLevel_) + " the first time");
        }
    }
    if (live > currentLevel_ + kLiveMargin) {
        fail(frame, std::to_string(live) + " display objects in the " + scene->name() +
                        ", which came with " + std::to_string(currentLevel_));
        currentLevel_ = live;  // one break per margin passed, not one per frame
    }
}

// Needs a current scene, which it dereferences when there is no start scene. The book is asked for
// first because it takes precedence over whichever game scene it lies in.
GameInvariants::Showing GameInvariants::showing() const {
    if (main_.startScene) {
        return onScreen(*main_.startScene, "help") ? Showing::Help : Showing::Title;
    }
    const game::Scene& scene = *main_.currentScene();
    if (onScreen(scene, "zukan")) return Showing::Book;
    if (main_.gameScene1) {
        return onScreen(scene, "change_pop") ? Showing::CharacterPopup : Showing::Grinding;
    }
    return main_.gameScene2 ? Showing::Harvest : Showing::Kneading;
}

nlohmann::json GameInvariants::report() const {
    nlohmann::json frames = nlohmann::json::object();
    // The index is cast to Showing, so its values must run from 0 to kShowingCount - 1 without
    // gaps.
    for (std::size_t i = 0; i < kShowingCount; ++i)
        frames[showingName(static_cast<Showing>(i))] = frames_[i];
    const game::Scene* scene = main_.currentScene();
    // Can be called without a scene: both names are then empty. liveObjects counts every display
    // object alive, onList those reached from the stage, so a widening gap between them points to
    // objects kept alive off the stage.
    return {{"scene", scene != nullptr ? scene->name() : ""},
            {"showing", scene != nullptr ? showingName(showing()) : ""},
            {"framesChecked", framesChecked_},
            {"broken", broken_},
            {"breaks", breaks_},
            {"frames", frames},
            {"liveObjects", DisplayObject::liveCount()},
            {"onList", objectsUnder(main_.stage())},
            {"rssKb", residentKilobytes()},
            {"heapKb", heapKilobytes()}};
}

}  // namespace kelvorn::headless
