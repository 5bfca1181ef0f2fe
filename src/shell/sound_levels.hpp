// The named volume levels. Each is a shared object whose factor soundSet()
// changes in place, so every sound started afterwards uses the new factor.
#pragma once

#include <string>

namespace kelvorn::game {

class SoundLevel {
  public:
    SoundLevel(std::string name, double factorWithSoundOn)
        : name_(std::move(name)), onFactor_(factorWithSoundOn), factor(factorWithSoundOn) {}
    const std::string& name() const { return name_; }
    double factorWithSoundOn() const { return onFactor_; }

  private:
    std::string name_;
    double onFactor_;

  public:
    double factor;  // 1 plays the recording unchanged, 0 is silent, above 1 amplifies
};

struct SoundLevels {
    SoundLevel volume0{"volume0", 0};
    SoundLevel volume30{"volume30", 0.3};
    SoundLevel volume50{"volume50", 0.5};
    SoundLevel volume70{"volume70", 0.7};
    SoundLevel volume100{"volume100", 1};
    SoundLevel volume150{"volume150", 1.5};
    SoundLevel volume250{"volume250", 2.5};
    SoundLevel clickVolume{"clickVolume", 1};
    SoundLevel musicVolume{"musicVolume", 0.5};

    // Every level at its table factor, or every level at 0.
    void setAll(bool soundOn) {
        for (SoundLevel* level : {&volume0, &volume30, &volume50, &volume70, &volume100, &volume150,
                                  &volume250, &clickVolume, &musicVolume}) {
            level->factor = soundOn ? level->factorWithSoundOn() : 0;
        }
    }
};

}  // namespace kelvorn::game
