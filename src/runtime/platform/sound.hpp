// Sound playback: one channel per play, with a repeat count, a volume factor
// and a notice when the sound ends.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace kelvorn::platform {

using ChannelId = std::uint64_t;
constexpr ChannelId kNoChannel = 0;

class Audio {
  public:
    virtual ~Audio() = default;
    // Makes a sound known under its catalogue name; the file is a path below
    // the asset directory. Returns false when the file cannot be used; the
    // sound then plays silently.
    virtual bool load(const std::string& soundName, const std::string& assetPath) = 0;
    // Plays the sound `repeats` times in a row (1 = once). `factor` scales
    // the volume; above 1 it amplifies. `level` names the volume level the
    // caller used, for diagnostics only. `onEnd` runs on the game thread
    // when the last repeat has finished (never after stop()).
    virtual ChannelId play(const std::string& soundName, int repeats, double factor,
                           const std::string& level, std::function<void()> onEnd) = 0;
    virtual void setFactor(ChannelId channel, double factor) = 0;
    virtual void stop(ChannelId channel) = 0;
    virtual bool isPlaying(ChannelId channel) const = 0;
    // The iOS ambient mode: mixes with other apps' audio and obeys the mute switch.
    virtual void setAmbientMode(bool ambient) = 0;
};

}  // namespace kelvorn::platform
