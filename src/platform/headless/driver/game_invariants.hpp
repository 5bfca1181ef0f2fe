// What must hold after every frame of the game, however it is played. The
// driver checks it after each frame under --invariants (the soak runs so),
// counts the frames by what the screen shows, and keeps the first breaks.
//
// Checked every frame:
//   - exactly one current scene, and it is the one scene on the shell;
//   - the stocks in their ranges, in the record and in the scene showing
//     them: ingredient 0..2000 g, flour 0..9999.99 g, completion 0..100 %,
//     every count >= 0;
//   - the harvest's pools at their size: as many nuts and score popups on
//     the scene as it made, none in use beyond them;
//   - nothing outlives its scene: a scene that was replaced is gone a few
//     frames later; whenever the title comes back there are as many display
//     objects as the first time it showed (an object a scene or popup never
//     gives back raises that count for good); and within a scene the count
//     stays within a bounded margin of what the scene came with.
#pragma once

#include <array>
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/headless/driver/script_runner.hpp"
#include "shell/main.hpp"

namespace kelvorn::headless {

class GameInvariants final : public FrameCheck {
  public:
    // What a frame showed, for the frame counts.
    enum class Showing { Title, Help, Grinding, CharacterPopup, Book, Harvest, Kneading };
    static constexpr std::size_t kShowingCount = 7;
    // Breaks kept word for word; the rest are only counted.
    static constexpr std::size_t kKeptBreaks = 20;
    // Objects a scene may hold for a while above its level (a book's
    // detail page, a popup's contents); a leak passes it sooner or later.
    static constexpr std::size_t kLiveMargin = 2000;
    // Frames a replaced scene may live on (a handler keeps it while it runs).
    static constexpr long kDepartureFrames = 2;

    explicit GameInvariants(game::Main& main);

    // Checks everything after one frame; `frame` is the frame's number.
    void afterFrame(long frame) override;

    long framesChecked() const { return framesChecked_; }
    long broken() const { return broken_; }
    // The counts, the breaks, the live objects and the process's resident memory.
    nlohmann::json report() const override;

    static const char* showingName(Showing showing);

  private:
    void fail(long frame, const std::string& what);
    void checkOneScene(long frame);
    void checkRecord(long frame);
    void checkScenes(long frame);
    void checkPools(long frame);
    void checkLiveObjects(long frame);
    Showing showing() const;
    std::shared_ptr<const game::Scene> currentSceneHandle() const;

    game::Main& main_;
    long framesChecked_ = 0;
    long broken_ = 0;
    std::vector<std::string> breaks_;
    std::array<long, kShowingCount> frames_{};

    // The scene of the last frame, the objects it came with, the scenes
    // replaced lately, and the objects of the first title.
    const game::Scene* lastScene_ = nullptr;
    std::weak_ptr<const game::Scene> lastSceneHandle_;
    std::string lastSceneName_;
    long titleDue_ = -1;
    std::size_t currentLevel_ = 0;
    struct Departed {
        std::weak_ptr<const game::Scene> scene;
        std::string name;
        long frame;
    };
    std::vector<Departed> departed_;
    std::optional<std::size_t> titleLevel_;
};

}  // namespace kelvorn::headless
