// The driver's demo scene: a mill clip with a "spin" label, a button that
// turns it, and a counter text.
#pragma once

#include <memory>

#include "runtime/library.hpp"
#include "runtime/platform/sound.hpp"

namespace kelvorn::headless {

class DemoScene : public MovieClip {
  public:
    DemoScene(Library& library, platform::Audio& audio);
    ~DemoScene() override;
    int turns() const { return turns_; }

  private:
    void _tapTurn(const TouchEvent& event);

    platform::Audio& audio_;
    int turns_ = 0;
};

}  // namespace kelvorn::headless
