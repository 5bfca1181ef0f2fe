// The sound catalogue: one instance of every sound of the game, owned by the
// shell. Field names are the class names with a lower-case first letter.
#pragma once

#include <array>
#include <functional>
#include <string>

#include "runtime/platform/sound.hpp"
#include "shell/sound_levels.hpp"

namespace kelvorn::game {

class GameSound {
  public:
    GameSound(platform::Audio& audio, std::string name) : audio_(&audio), name_(std::move(name)) {}
    const std::string& name() const { return name_; }
    // Plays from the start at the level's current factor.
    platform::ChannelId play(const SoundLevel& level, int repeats = 1,
                             std::function<void()> onEnd = {}) const {
        return audio_->play(name_, repeats, level.factor, level.name(), std::move(onEnd));
    }

  private:
    platform::Audio* audio_;
    std::string name_;
};

struct Sounds {
    // Loads every file listed in the catalogue (sounds/catalogue.txt under
    // the asset root) from the rendered sounds/ folder under `soundRoot`.
    // A missing catalogue or file leaves sounds silent; a bad line, a damaged
    // file or a sound of the game that the catalogue lacks throws SoundError
    // naming the catalogue's file (and line).
    Sounds(platform::Audio& audio, const std::string& assetRoot, const std::string& soundRoot);

    GameSound clickSound, main1Sound, main3Sound;
    GameSound ishiSound1, ishiSound2, ishiSound3, ishiSound4, releaseSound, piroSound;
    std::array<GameSound, 11> kaoSound;  // Kao1Sound ... Kao11Sound, by character index
    GameSound pageSound, fusumaSound1, fusumaSound2;
    GameSound sozaiMogiSound, koeSound1, koeSound2, koeSound3, koeSound4, sozaiGetSound,
        sozaiFailSound;
    GameSound clockSound, timeUpSound, catSound, saitenSound, gameOverSound, gaugeUpSound,
        tsudumiSound;
    GameSound shineSound, fireSound, garagaraSound, nGetSound, rGetSound, srGetSound, ssrGetSound;
};

}  // namespace kelvorn::game
