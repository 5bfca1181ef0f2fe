// SDL started for audio only, and the mixer opened on its output device.
//
// Owns both for its lifetime. When SDL or the device cannot be started the
// object still exists and says why, so the game can run silently.
#pragma once

#include <string>

namespace kelvorn::desktop {

class MixerDevice {
  public:
    // The mixer's output: the sounds are 16-bit mono at 22050 Hz, and a
    // device that wants another rate or channel count gets converted output.
    static constexpr int kFrequency = 22050;
    static constexpr int kOutputChannels = 2;
    // 512 frames: about 23 ms, short enough for taps to sound immediate.
    static constexpr int kBufferFrames = 512;

    MixerDevice();
    ~MixerDevice();
    MixerDevice(const MixerDevice&) = delete;
    MixerDevice& operator=(const MixerDevice&) = delete;

    // The mixer is open and mixes (possibly into a device nobody hears).
    bool open() const { return open_; }
    // Sound reaches a real output device.
    bool audible() const { return audible_; }
    // Why nothing is heard; empty when audible.
    const std::string& silenceReason() const { return silenceReason_; }
    // Samples per second and interleaved channels of the opened device.
    int frequency() const { return frequency_; }
    int channels() const { return channels_; }

  private:
    bool sdlStarted_ = false;
    bool open_ = false;
    bool audible_ = false;
    std::string silenceReason_;
    int frequency_ = kFrequency;
    int channels_ = kOutputChannels;
};

}  // namespace kelvorn::desktop
