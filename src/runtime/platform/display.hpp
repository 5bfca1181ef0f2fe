// The display the core draws on: its frame rate and its screen.
#pragma once

namespace kelvorn::platform {

class Display {
  public:
    virtual ~Display() = default;
    // Frames a second the display is set to deliver; 0 while frame work is stopped.
    virtual double frameRate() const = 0;
    virtual void setFrameRate(double framesPerSecond) = 0;
    // Frames a second the display really managed over its last second.
    virtual double measuredFrameRate() const = 0;
};

}  // namespace kelvorn::platform
